#version 120
// Ground grid: the square's texture, fading out (its opacity) between
// fogstart and fogend from the camera, with caustic light (the bright filaments of the
// caustic texture in causticcolor, by caustics; 0 for none) playing over it.
uniform sampler2D groundtexture;
uniform sampler2D caustictexture;
uniform float fogstart;
uniform float fogend;
uniform float caustics;
uniform vec3 causticcolor;
varying vec2 uv;
varying vec2 causticuv;
varying float distance_to_camera;

void main()
{
    vec4 texel = texture2D(groundtexture, uv) * gl_Color;
    float fog = clamp((distance_to_camera - fogstart) / max(fogend - fogstart, 0.0001), 0.0, 1.0);
    vec3 light = vec3(0.0);
    if (caustics > 0.0) {
        // Only the bright filaments of the caustic picture light the ground,
        // not its blue ground tone.
        float c = dot(texture2D(caustictexture, causticuv).rgb, vec3(0.3, 0.5, 0.2));
        light = causticcolor * max(c - 0.3, 0.0) * 1.6 * caustics;
    }
    // The fog is the ground's opacity: drawn over the trail's memory, the
    // far ground fades into what the trail holds there instead of cutting
    // it off at the ground's square edge.
    gl_FragColor = vec4(texel.rgb + light, 1.0 - fog);
}
