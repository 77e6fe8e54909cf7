#version 120
// The self-feeding smear. The target's previous picture is sampled at a point
// displaced by a slowly turning flow field built from the random texture
// (its strength set by vorticity), blended with the undisplaced picture, the
// feed texture mixed in by feedpower and noise by noisepower, and the result
// decays a little every pass so that old strokes fade away.
uniform sampler2D sourcetexture;
uniform sampler2D destinationtexture;
uniform sampler2D feedtexture;
uniform sampler2D randomtexture;
uniform float effecttime;
uniform float effectspeed;
uniform float feedpower;
uniform float noisepower;
uniform float vorticity;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    float time = effecttime * effectspeed;

    // Flow: two octaves of the random texture, drifting with time, turned
    // into a rotation-like displacement around the picture's centre.
    vec2 n1 = texture2D(randomtexture, uv * 0.5 + vec2(time * 0.05, time * 0.03)).rg - 0.5;
    vec2 n2 = texture2D(randomtexture, uv * 1.7 - vec2(time * 0.02, time * 0.07)).gb - 0.5;
    vec2 fromCentre = uv - 0.5;
    vec2 swirl = vec2(-fromCentre.y, fromCentre.x);
    vec2 flow = (n1 + 0.5 * n2) * 0.004 + swirl * vorticity * 0.01;

    vec4 smeared = texture2D(sourcetexture, uv + flow);
    vec4 kept = texture2D(destinationtexture, uv);
    vec4 picture = mix(kept, smeared, 0.85);

    vec4 feed = texture2D(feedtexture, uv + flow * 4.0);
    vec4 noise = texture2D(randomtexture, uv * 3.0 + vec2(time, -time));

    vec3 colour = picture.rgb * 0.965 + feed.rgb * feedpower + (noise.rgb - 0.5) * noisepower;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
