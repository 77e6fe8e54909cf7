#version 120
// Horizon band: a glow that is strongest at the ground and fades out upwards.
// Its colour blends from col to sunrisecolor with sunrise (which also lifts
// the glow higher), and the whole band fades out with fade.
uniform vec3 col;
uniform vec3 sunrisecolor;
uniform float fade;
uniform float sunrise;
varying float t;

void main()
{
    vec3 colour = mix(col, sunrisecolor, clamp(sunrise, 0.0, 1.0));
    float height = pow(clamp(t, 0.0, 1.0), mix(2.2, 1.0, clamp(sunrise, 0.0, 1.0)));
    float alpha = height * (1.0 - clamp(fade, 0.0, 1.0));
    gl_FragColor = vec4(colour, alpha);
}
