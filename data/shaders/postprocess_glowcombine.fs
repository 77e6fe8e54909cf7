#version 120
// The picture plus its glow (the blurred small copy, stretched back up).
uniform sampler2D tex0;
uniform sampler2D tex1;
void main()
{
    vec2 uv = gl_TexCoord[0].st;
    gl_FragColor = texture2D(tex0, uv) + texture2D(tex1, uv);
}
