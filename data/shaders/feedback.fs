#version 120
// The self-feeding smear. The target's previous picture is sampled at a point
// displaced by a drifting flow field built from the random texture, turned
// around the picture's centre by vorticity and bent by the feed texture's
// flow (its red and green, 0.5 meaning still) in proportion to feedpower; the
// feed's brightness (blue) and the noise (by noisepower) modulate the picture
// rather than add to it, so that black stays black and nothing builds up into
// a haze, and the result decays every pass so that old strokes fade away.
//
// One pass stands for passms milliseconds of demo time (the scene runs one
// per 10 ms, however many frames are drawn): movement, mixing and decay are
// given per 1/60 s and scaled to the pass, and one 8-bit step per 1/60 s is
// taken off, so that the last dim levels reach black instead of rounding
// back to themselves forever. A stroke at full brightness is gone after
// 400 ms (40 passes of 10 ms).
uniform sampler2D sourcetexture;
uniform sampler2D destinationtexture;
uniform sampler2D feedtexture;
uniform sampler2D randomtexture;
uniform float effecttime;
uniform float effectspeed;
uniform float feedpower;
uniform float noisepower;
uniform float vorticity;
uniform float passms;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float time = effecttime * effectspeed;
    // This pass's share of 1/60 s.
    float k = passms * 0.06;

    vec4 feed = texture2D(feedtexture, uv + vec2(time * 0.3, time * 0.2));
    vec2 n1 = texture2D(randomtexture, uv * 0.25 + vec2(time * 0.05, time * 0.03)).rg - 0.5;
    vec2 fromCentre = uv - 0.5;
    vec2 swirl = vec2(-fromCentre.y, fromCentre.x);
    vec2 flow = (n1 * 0.0025 + swirl * vorticity * 0.004 + (feed.rg - 0.5) * feedpower * 0.5) * k;

    vec4 smeared = texture2D(sourcetexture, uv + flow);
    vec4 kept = texture2D(destinationtexture, uv);
    vec3 picture = mix(kept.rgb, smeared.rgb, 1.0 - pow(0.2, k));

    float grain = texture2D(randomtexture, uv * 3.0 + vec2(time, -time)).b - 0.5;
    float modulation = (1.0 + grain * noisepower * 4.0) * (1.0 + (feed.b - 0.5) * feedpower);
    vec3 colour = picture * pow(0.82 * modulation, k) - k / 255.0;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
