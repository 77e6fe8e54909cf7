#version 120
// Ground grid: the square's texture, fading to black between fogstart and
// fogend from the camera.
uniform sampler2D groundtexture;
uniform float fogstart;
uniform float fogend;
varying vec2 uv;
varying float distance_to_camera;

void main()
{
    vec4 texel = texture2D(groundtexture, uv) * gl_Color;
    float fog = clamp((distance_to_camera - fogstart) / max(fogend - fogstart, 0.0001), 0.0, 1.0);
    gl_FragColor = vec4(texel.rgb * (1.0 - fog), texel.a);
}
