#version 120
// Nine-tap blur along x with taps blurscale apart (in texture
// coordinates); bluralpha mixes the blurred picture over the sharp one.
uniform sampler2D tex;
uniform float blurscale;
uniform float bluralpha;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 d = vec2(blurscale, 0.0);
    vec4 centre = texture2D(tex, uv);
    vec4 sum = centre * 0.2270270270;
    sum += (texture2D(tex, uv + d) + texture2D(tex, uv - d)) * 0.1945945946;
    sum += (texture2D(tex, uv + 2.0 * d) + texture2D(tex, uv - 2.0 * d)) * 0.1216216216;
    sum += (texture2D(tex, uv + 3.0 * d) + texture2D(tex, uv - 3.0 * d)) * 0.0540540541;
    sum += (texture2D(tex, uv + 4.0 * d) + texture2D(tex, uv - 4.0 * d)) * 0.0162162162;
    gl_FragColor = mix(centre, sum, bluralpha);
}
