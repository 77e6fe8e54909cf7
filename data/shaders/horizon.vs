#version 120
// Horizon band: t runs from 0 at the top edge to 1 at the ground.
varying float t;

void main()
{
    t = gl_MultiTexCoord0.y;
    gl_Position = ftransform();
}
