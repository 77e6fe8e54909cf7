#version 120
// The picture plus its glow (the blurred small copy, stretched back up).
// Where the sum would pass full white it is brought down along a soft
// shoulder as a whole colour, not channel by channel: a bright gold keeps
// its hue instead of clipping towards yellow-white, and so stays gold when
// the picture is faded. A fixed dither of one 8-bit level keeps the sum's
// slow gradients (the dawn sky under its glow) from banding.
uniform sampler2D tex0;
uniform sampler2D tex1;
float dither()
{
    vec2 p = gl_FragCoord.xy;
    float a = fract(52.9829189 * fract(dot(p, vec2(0.06711056, 0.00583715))));
    float b = fract(52.9829189 * fract(dot(p + vec2(31.0, 7.0), vec2(0.06711056, 0.00583715))));
    return (a + b - 1.0) / 255.0;
}

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 sum = texture2D(tex0, uv) + texture2D(tex1, uv);
    vec3 c = sum.rgb;
    float peak = max(c.r, max(c.g, c.b));
    const float knee = 0.7;
    if (peak > knee) {
        float over = (peak - knee) / (1.0 - knee);
        float mapped = knee + (1.0 - knee) * 0.85 * (1.0 - exp(-over));
        c *= mapped / peak;
    }
    gl_FragColor = vec4(c + vec3(dither()), sum.a);
}
