#version 120
// Copies the picture to the window, with a fixed dither of one 8-bit level
// on the window's own pixels: the stretch from the square targets makes new
// in-between levels, and without it slow gradients would band again.
uniform sampler2D tex0;
void main()
{
    vec2 p = gl_FragCoord.xy;
    float a = fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
    float b = fract(52.9829189 * fract(dot(p + vec2(11.0, 43.0), vec2(0.06711056, 0.00583715))));
    gl_FragColor = texture2D(tex0, gl_TexCoord[0].st) + vec4(vec3((a + b - 1.0) / 255.0), 0.0);
}
