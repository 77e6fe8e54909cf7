#version 120
// Horizon band: a glow that is strongest at the ground and fades out upwards.
// Its colour blends from col to sunrisecolor with sunrise (which also lifts
// the glow higher); fade (0..1) brings the whole band in from nothing, and
// above 1 (a pulse on the music) makes it swell.
uniform vec3 col;
uniform vec3 sunrisecolor;
uniform float fade;
uniform float sunrise;
varying float t;

void main()
{
    // The warm colour arrives early in the sunrise and fast, so that the band
    // reads as gold rather than a blend of blue and orange.
    float warm = 1.0 - pow(1.0 - clamp(sunrise, 0.0, 1.0), 6.0);
    vec3 colour = mix(col, sunrisecolor, warm);
    // A pulse may lift a channel past full: the colour is scaled down as a
    // whole instead of clipped channel by channel, which would turn the
    // gold towards a flat yellow-white (and olive as the picture fades).
    colour /= max(max(colour.r, max(colour.g, colour.b)), 1.0);
    // The scene draws the band twice (directly and through the feedback, added
    // on top), so a band at 0.55 already reads as a full glow.
    float height = pow(clamp(t, 0.0, 1.0), mix(2.6, 1.6, clamp(sunrise, 0.0, 1.0))) * 0.55;
    float alpha = height * clamp(fade, 0.0, 2.0);
    gl_FragColor = vec4(colour, alpha);
}
