#version 120
// Chromatic split: each channel is read at its own offset, taken from the
// noise texture at a per-channel random position and scaled by noisepower.
uniform sampler2D tex0;
uniform sampler2D noisetex;
uniform vec2 noise_r;
uniform vec2 noise_g;
uniform vec2 noise_b;
uniform float noisepower;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 offr = (texture2D(noisetex, noise_r).rg - vec2(0.5)) * noisepower;
    vec2 offg = (texture2D(noisetex, noise_g).rg - vec2(0.5)) * noisepower;
    vec2 offb = (texture2D(noisetex, noise_b).rg - vec2(0.5)) * noisepower;
    float r = texture2D(tex0, uv + offr).r;
    float g = texture2D(tex0, uv + offg).g;
    float b = texture2D(tex0, uv + offb).b;
    gl_FragColor = vec4(r, g, b, texture2D(tex0, uv).a);
}
