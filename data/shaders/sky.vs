#version 120
// Sky dome around the camera: the direction of each vertex from the camera,
// whose elevation (-1 straight down, 0 at the horizon, 1 straight up) the
// fragment program takes per pixel, so the dome's rings leave no kinks.
varying vec3 direction;

void main()
{
    direction = gl_Vertex.xyz;
    gl_Position = ftransform();
}
