/*
 * Builds and combines 4x4 transforms for column vectors, so in a product the right-hand matrix
 * acts first. The builders start from the identity that Mat4 defaults to and write just the cells
 * that differ.
 */
#include "platform/media/mat4.h"

#include <cmath>

namespace st {

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    Mat4 r;
    // The columns of a rotation matrix are the images of the three axes, so rotating each unit
    // axis yields it.
    Vec3 cx = q * Vec3{1, 0, 0}, cy = q * Vec3{0, 1, 0}, cz = q * Vec3{0, 0, 1};
    r.at(0, 0) = cx.x, r.at(1, 0) = cx.y, r.at(2, 0) = cx.z;
    r.at(0, 1) = cy.x, r.at(1, 1) = cy.y, r.at(2, 1) = cy.z;
    r.at(0, 2) = cz.x, r.at(1, 2) = cz.y, r.at(2, 2) = cz.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    // Scales first, then rotates, then moves; another order would scale or rotate the translation.
    return translation(t) * rotation(q) * scaling(s);
}

// The near and far planes must differ, and the angle must lie between 0 and 180 degrees. With
// planes at 1 and 3 the depth cells are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6
// - 3) / 3 = 1.
Mat4 Mat4::perspective(float fovDeg, float aspect, float n, float f) {
    Mat4 r;
    float k = 1.f / std::tan(fovDeg * kDegToRad * 0.5f);
    r.at(0, 0) = k / (aspect > 0 ? aspect : 1);
    r.at(1, 1) = k;
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    // Copies view z into w, so the later divide shrinks distant points. The identity's 1 in the
    // corner has to be cleared for that.
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A w of zero has no finite point, so the coordinates come back undivided.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

// Undoes p' = R * p + t as p = Rᵀ * p' - Rᵀ * t. The transpose inverts a pure rotation only, so
// scale gives a wrong result.
Mat4 Mat4::rigidInverse() const {
    Mat4 r;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r.at(row, c) = at(c, row);
    Vec3 t{at(0, 3), at(1, 3), at(2, 3)};
    // Needs the transposed rotation already in r, so this must follow the loop.
    Vec3 it = r.transformDirection(t);
    r.at(0, 3) = -it.x;
    r.at(1, 3) = -it.y;
    r.at(2, 3) = -it.z;
    return r;
}

}  // namespace st
