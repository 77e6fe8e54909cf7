/*
 * Does 3x3 matrix arithmetic on nine floats, with the element at row r and column c in m[3 * r +
 * c]. The elementwise operators copy the left side and apply their compound form, so each rule
 * stands in one place. The product and the inverse build a separate result and leave their
 * operands as they were.
 */
#include "demomath/Matrix3.h"

#include <cmath>
#include <sstream>

namespace demomath {

Matrix3::Matrix3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
    : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}

Matrix3 Matrix3::scale(float sx, float sy, float sz) { return Matrix3(sx, 0, 0, 0, sy, 0, 0, 0, sz); }

// With a = b = 0 and c a quarter turn the rows are (0, 1, 0), (-1, 0, 0), (0, 0, 1), which takes
// the x axis to (0, -1, 0).
Matrix3 Matrix3::fromEuler(float a, float b, float c) {
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    return Matrix3(cb * cc, cb * sc, -sb,                                //
                   sa * sb * cc - ca * sc, ca * cc + sa * sb * sc, sa * cb, //
                   ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb);
}

void Matrix3::set(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8) {
    m = {m0, m1, m2, m3, m4, m5, m6, m7, m8};
}

Matrix3 Matrix3::transposed() const { return Matrix3(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]); }

// Goes through a complete copy, because writing element by element would overwrite values still to
// be read.
Matrix3& Matrix3::transpose() {
    *this = transposed();
    return *this;
}

Matrix3 Matrix3::operator+(const Matrix3& o) const {
    Matrix3 r = *this;
    return r += o;
}

Matrix3 Matrix3::operator-(const Matrix3& o) const {
    Matrix3 r = *this;
    return r -= o;
}

Matrix3 Matrix3::operator*(float s) const {
    Matrix3 r = *this;
    return r *= s;
}

Matrix3& Matrix3::operator+=(const Matrix3& o) {
    for (int i = 0; i < 9; ++i) m[i] += o.m[i];
    return *this;
}

Matrix3& Matrix3::operator-=(const Matrix3& o) {
    for (int i = 0; i < 9; ++i) m[i] -= o.m[i];
    return *this;
}

Matrix3& Matrix3::operator*=(float s) {
    for (float& v : m) v *= s;
    return *this;
}

// For column vectors the right-hand matrix acts first. The result is separate from both inputs, so
// a = a * a works.
Matrix3 Matrix3::operator*(const Matrix3& o) const {
    Matrix3 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[row * 3 + col] =
                m[row * 3] * o.m[col] + m[row * 3 + 1] * o.m[3 + col] + m[row * 3 + 2] * o.m[6 + col];
    return r;
}

// Expands along the first row; scale(2, 3, 4) gives 24.
float Matrix3::determinant() const {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

Matrix3 Matrix3::inverse() const {
    const float det = determinant();
    // Only an exact 0 is caught, so a nearly singular matrix yields very large elements. A caller
    // that must tell a singular matrix apart has to test determinant itself.
    if (det == 0.0f) return *this;
    // For scale(2, 4, 5) the determinant is 40, and the first element becomes 20 / 40 = 0.5.
    const float k = 1.0f / det;
    // Adjugate (transposed cofactors) over the determinant.
    return Matrix3((m[4] * m[8] - m[5] * m[7]) * k, (m[2] * m[7] - m[1] * m[8]) * k, (m[1] * m[5] - m[2] * m[4]) * k,
                   (m[5] * m[6] - m[3] * m[8]) * k, (m[0] * m[8] - m[2] * m[6]) * k, (m[2] * m[3] - m[0] * m[5]) * k,
                   (m[3] * m[7] - m[4] * m[6]) * k, (m[1] * m[6] - m[0] * m[7]) * k, (m[0] * m[4] - m[1] * m[3]) * k);
}

// Uses the stream's default of six significant digits, so the text need not restore the exact
// floats.
std::string Matrix3::toString() const {
    std::ostringstream s;
    for (int i = 0; i < 3; ++i) s << "[" << m[3 * i] << " " << m[3 * i + 1] << " " << m[3 * i + 2] << "]\n";
    return s.str();
}

} // namespace demomath
