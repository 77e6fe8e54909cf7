#version 120
// Ground grid: passes the texture coordinate, the ground position (for the
// caustic light, which spans three squares) and the distance of the vertex
// from the camera (world space) for the fog.
uniform vec3 cameraposition;
varying vec2 uv;
varying vec2 causticuv;
varying float distance_to_camera;

void main()
{
    uv = gl_MultiTexCoord0.xy;
    causticuv = gl_Vertex.xz / 24.0;
    distance_to_camera = distance(gl_Vertex.xyz, cameraposition);
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
