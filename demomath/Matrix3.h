#pragma once
// 3x3 float matrix, row-major (m[0] m[1] m[2] is the first row), used to
// rotate and scale Vector3 values taken as column vectors.
#include "demomath/Vector3.h"

#include <array>
#include <string>

namespace demomath {

class Matrix3 {
public:
    std::array<float, 9> m{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    Matrix3() = default; // identity
    Matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8);

    static Matrix3 identity() { return Matrix3(); }
    static Matrix3 scale(float sx, float sy, float sz);
    // The transpose of Rz(c) Ry(b) Rx(a), angles in radians: multiplying a
    // vector by it rotates by -c about z, then -b about y, then -a about x.
    static Matrix3 fromEuler(float a, float b, float c);
    static Matrix3 fromEuler(const Vector3& angles) { return fromEuler(angles.x, angles.y, angles.z); }

    void set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8);
    void fill(float value) { m.fill(value); }

    Matrix3 transposed() const;
    Matrix3& transpose();

    Matrix3 operator+(const Matrix3& o) const;
    Matrix3 operator-(const Matrix3& o) const;
    Matrix3 operator*(float s) const;
    Matrix3& operator+=(const Matrix3& o);
    Matrix3& operator-=(const Matrix3& o);
    Matrix3& operator*=(float s);
    // Matrix product this x o (rows of this times columns of o).
    Matrix3 operator*(const Matrix3& o) const;

    bool operator==(const Matrix3& o) const { return m == o.m; }

    float determinant() const;
    // The inverse; a matrix whose determinant is exactly 0 is returned unchanged.
    Matrix3 inverse() const;

    // Three lines "[a b c]", each followed by a line break.
    std::string toString() const;
};

} // namespace demomath
