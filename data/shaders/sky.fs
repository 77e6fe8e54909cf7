#version 120
// Sky dome: a gradient from the horizon colour up to the zenith colour,
// its low part warmed towards warmhorizon by warmth (0..1, the lift), turning
// towards the dawn colours with sunrise (0..1). The horizon warms
// early and fast, the zenith follows slowly. Below the horizon the dome
// keeps the horizon colour, a little darker further down, so that the
// fogged ground fades into it without a dark seam.
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 dawnzenith;
uniform vec3 dawnhorizon;
uniform float sunrise;
uniform vec3 warmhorizon;
uniform float warmth;
varying float elevation;

void main()
{
    float s = clamp(sunrise, 0.0, 1.0);
    vec3 top = mix(zenith, dawnzenith, smoothstep(0.0, 1.0, s));
    float warm = 1.0 - pow(1.0 - s, 5.0);
    vec3 low = mix(mix(horizon, warmhorizon, clamp(warmth, 0.0, 1.0)), dawnhorizon, warm);
    float up = clamp(elevation, 0.0, 1.0);
    // The warm light hugs the horizon; the blue above gives way as the
    // sunrise goes on.
    vec3 colour = mix(low, top, pow(up, mix(0.4, 0.28, warm * (1.0 - s))));
    colour *= mix(1.0, 0.55, clamp(-elevation * 4.0, 0.0, 1.0));
    gl_FragColor = vec4(colour, 1.0);
}
