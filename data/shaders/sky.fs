#version 120
// Sky dome: a gradient from the horizon colour up to the zenith colour. Its
// low part takes night II's teal (tealhorizon by teal, 0..1), warms towards
// warmhorizon by warmth (0..1, the lift) and swells a little with each kick
// (kick); the zenith turns towards liftzenith by lift; and all of it turns
// towards the dawn colours with sunrise (0..1). The horizon warms early and
// fast, the zenith follows slowly. Below the horizon the dome keeps the
// horizon colour, a little darker further down, so that the fogged ground
// fades into it without a dark seam. A fixed sub-level dither on the
// window's pixels keeps the slow gradients from banding in 8 bits. The
// elevation is taken per pixel, so the dome's rings show no kinks.
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 dawnzenith;
uniform vec3 dawnhorizon;
uniform float sunrise;
uniform vec3 tealhorizon;
uniform float teal;
uniform vec3 warmhorizon;
uniform float warmth;
uniform vec3 liftzenith;
uniform float lift;
uniform float kick;
varying vec3 direction;

// Triangular noise of one 8-bit level, the same on every frame.
float dither()
{
    vec2 p = gl_FragCoord.xy;
    float a = fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
    float b = fract(52.9829189 * fract(dot(p + vec2(17.0, 59.0), vec2(0.06711056, 0.00583715))));
    return (a + b - 1.0) / 255.0;
}

void main()
{
    float elevation = normalize(direction).y;
    float s = clamp(sunrise, 0.0, 1.0);
    vec3 night = mix(zenith, liftzenith, clamp(lift, 0.0, 1.0));
    vec3 top = mix(night, dawnzenith, smoothstep(0.0, 1.0, s));
    float warm = 1.0 - pow(1.0 - s, 5.0);
    vec3 low = mix(horizon, tealhorizon, clamp(teal, 0.0, 1.0));
    low = mix(low, warmhorizon, clamp(warmth, 0.0, 1.0));
    low = mix(low, dawnhorizon, warm);
    float up = clamp(elevation, 0.0, 1.0);
    // The kick's light hugs the horizon.
    low *= 1.0 + 0.5 * kick * (1.0 - warm * 0.6);
    // The warm light hugs the horizon; the blue above gives way as the
    // sunrise goes on.
    vec3 colour = mix(low, top, pow(up, mix(0.4, 0.28, warm * (1.0 - s))));
    colour *= mix(1.0, 0.55, clamp(-elevation * 4.0, 0.0, 1.0));
    gl_FragColor = vec4(colour + vec3(dither()), 1.0);
}
