#version 120
// Rings running outwards from the centre, brighter at the start of every
// beat (phase 1 -> 0), a glow on each kick, film grain from a tiling noise
// picture and the moon picture in the middle; everything times fade.
uniform sampler2D grain;
uniform sampler2D picture;
uniform vec3 background;
uniform vec3 ringcolor;
uniform float rings;   // rings across the half height
uniform float travel;  // how far the rings have run, in ring widths
uniform float phase;   // beat clock phase
uniform float kick;    // weighted trigger value
uniform float fade;    // 0 = black, 1 = full picture
uniform float aspect;  // width / height
varying vec2 uv;

void main()
{
    vec2 p = (uv - 0.5) * vec2(aspect, 1.0);
    float r = length(p);
    float wave = 0.5 + 0.5 * sin((r * 2.0 * rings - travel) * 6.2831853);
    float ring = smoothstep(0.7, 1.0, wave) * (0.35 + 0.65 * phase) * (1.0 - smoothstep(0.2, 0.9, r));
    float glow = kick * exp(-r * 5.0);
    float g = texture2D(grain, uv * vec2(aspect, 1.0) * 2.0 + vec2(travel * 0.01, 0.0)).r;
    vec4 moon = texture2D(picture, p / (0.30 + 0.04 * kick) + 0.5);
    float inside = step(abs(p.x), 0.15 + 0.02 * kick) * step(abs(p.y), 0.15 + 0.02 * kick);
    vec3 c = background + ringcolor * (ring + glow) + 0.06 * (g - 0.5);
    c = mix(c, moon.rgb, moon.a * inside);
    gl_FragColor = vec4(c * fade, 1.0);
}
