#version 120
// Raises every channel to a power: above 1 only the bright parts survive.
uniform sampler2D tex0;
uniform float expfactor;
void main()
{
    vec4 c = texture2D(tex0, gl_TexCoord[0].st);
    gl_FragColor = vec4(pow(c.rgb, vec3(expfactor)), c.a);
}
