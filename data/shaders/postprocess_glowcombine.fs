#version 120
// The picture plus its glow (the blurred small copy, stretched back up).
// Where the sum would pass full white it is brought down along a soft
// shoulder as a whole colour, not channel by channel: a bright gold keeps
// its hue instead of clipping towards yellow-white, and so stays gold when
// the picture is faded.
uniform sampler2D tex0;
uniform sampler2D tex1;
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
    gl_FragColor = vec4(c, sum.a);
}
