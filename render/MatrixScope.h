#pragma once
// Saves the current matrix (of the current matrix mode: the model-view in
// every drawing pass) and restores it when the scope ends, so a draw may
// move its own geometry without moving what is drawn after it. The matrix
// mode must be the same at both ends.
namespace render {

class MatrixScope {
public:
    MatrixScope();
    ~MatrixScope();
    MatrixScope(const MatrixScope&) = delete;
    MatrixScope& operator=(const MatrixScope&) = delete;

    // Moves what is drawn next by (x, y, z) until the scope ends.
    void translate(float x, float y, float z);
};

} // namespace render
