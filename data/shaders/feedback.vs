#version 120
// Feedback pass: full-screen quad, texture coordinate straight through.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
