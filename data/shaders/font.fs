#version 120
// Bitmap text: the glyph texture times the colour, its opacity scaled by alpha.
uniform sampler2D tex0;
uniform float alpha;

void main()
{
    vec4 texel = texture2D(tex0, gl_TexCoord[0].xy);
    gl_FragColor = vec4(texel.rgb * gl_Color.rgb, texel.a * gl_Color.a * alpha);
}
