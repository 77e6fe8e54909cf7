#version 120
// Sky dome around the camera: the elevation of each vertex's direction
// (-1 straight down, 0 at the horizon, 1 straight up).
varying float elevation;

void main()
{
    elevation = normalize(gl_Vertex.xyz).y;
    gl_Position = ftransform();
}
