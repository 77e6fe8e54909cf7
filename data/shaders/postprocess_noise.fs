#version 120
// Film grain: the noise texture, shifted by a random offset every frame,
// added around its mid-grey with the given power.
uniform sampler2D tex0;
uniform sampler2D noisetex;
uniform float power;
uniform vec2 noiseoffset;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec4 c = texture2D(tex0, uv);
    vec3 n = texture2D(noisetex, uv + noiseoffset).rgb - vec3(0.5);
    gl_FragColor = vec4(c.rgb + n * power, c.a);
}
