#version 120
// The pulse scene's screen-filling quad: texture coordinates 0..1 across it.
varying vec2 uv;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    gl_Position = ftransform();
}
