#pragma once
// A 4x4 matrix in column-major order (m[column * 4 + row]), the layout
// OpenGL reads. Points are columns: p' = M * p.
#include "platform/engine/math.h"

namespace st {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 rotation(Quat q);
    static Mat4 scaling(Vec3 s);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // Camera projection for view space with x right, y up and z forward
    // (the engine's convention); depth maps to -1 at `nearClip` and 1 at
    // `farClip`, as OpenGL expects.
    static Mat4 perspective(float verticalFovDeg, float aspect, float nearClip, float farClip);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;  // with the divide by w
    Vec3 transformDirection(Vec3 d) const;
    // Inverse of a rotation-translation (no scale) matrix.
    Mat4 rigidInverse() const;
};

}  // namespace st
