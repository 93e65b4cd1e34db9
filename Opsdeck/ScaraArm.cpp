/*
 * Computes the joint angles that put a two-link arm's end at a point, turns an angle into motor
 * counts, and fills a shared table of points along a line. scara_arm_compute reads the link
 * lengths that scara_arm_setup stores in robot_dat; until setup gives nonzero lengths it returns
 * false, since robot_dat starts zeroed. Each successful call also leaves its angles in robot_dat.
 * scara_arm_make_pts writes pts_x and pts_y, which scara_arm_get_pt reads back by index.
 */
#include "ScaraArm.h"

#include <algorithm>
#include <cmath>
#include <numbers>

RobotData robot_dat = {};
double pts_x[ARM_POINTS_MAX] = {}, pts_y[ARM_POINTS_MAX] = {};

void scara_arm_setup(double link1, double link2) {
    robot_dat.link1 = link1;
    robot_dat.link2 = link2;
}

bool scara_arm_compute(double x, double y, double wrist, double *a1, double *a2, double *a3) {
    double l1 = robot_dat.link1, l2 = robot_dat.link2;
    double r = std::sqrt(x * x + y * y);
    if (r == 0 || l1 == 0 || l2 == 0 || !std::isfinite(r))
        return false;
    // The direction as the one-argument arc tangent of y / x: a point with
    // negative x is taken mirrored through the origin; x = 0 is straight
    // up or down.
    double phi = x == 0 ? std::copysign(std::numbers::pi / 2, y) : std::atan(y / x);
    // Law of cosines for the angle between the line to the point and link1; the clamp turns an
    // unreachable r into a stretched or folded arm instead of a NaN from acos. With l1 = l2 = 1
    // and r = 3, c1 = (9 + 1 - 1) / 6 = 1.5, clamped to 1, so acos gives 0.
    double c1 = std::clamp((r * r + l1 * l1 - l2 * l2) / (2 * l1 * r), -1.0, 1.0);
    // Same example: (1 + 1 - 9) / 2 = -3.5, clamped to -1, so a2 = pi, the stretched elbow.
    double c2 = std::clamp((l1 * l1 + l2 * l2 - r * r) / (2 * l1 * l2), -1.0, 1.0);
    robot_dat.a1 = phi + std::acos(c1);
    robot_dat.a2 = std::acos(c2);
    robot_dat.a3 = wrist - robot_dat.a1;
    *a1 = robot_dat.a1;
    *a2 = robot_dat.a2;
    *a3 = robot_dat.a3;
    return true;
}

int scara_arm_counts(double angle, double countsPerTurn) {
    // For pi/2 at SHOULDER_COUNTS: 1.5708 * 500000 / 6.28 is about 125063.4, truncated to 125063;
    // the clamp keeps the cast within int range.
    double counts = std::trunc(angle * countsPerTurn / ARM_TURN);
    return static_cast<int>(std::clamp(counts, -2147483648.0, 2147483647.0));
}

void scara_arm_make_pts(double x0, double y0, double x1, double y1, int n) {
    // An n of 0 or less fills nothing.
    n = std::min(n, static_cast<int>(ARM_POINTS_MAX));
    for (int i = 0; i < n; ++i) {
        // Example: (0, 0) toward (10, 0) with n = 5 gives x = 0, 2, 4, 6, 8; the end point itself
        // is never filled.
        if (x0 == x1) {
            pts_x[i] = x0;
            pts_y[i] = y0 + i * (y1 - y0) / n;
        } else {
            pts_x[i] = x0 + i * (x1 - x0) / n;
            pts_y[i] = y0;
        }
    }
}

void scara_arm_get_pt(int i, double *x, double *y) {
    // An index out of range leaves *x and *y as they were.
    if (i < 0 || i >= ARM_POINTS_MAX)
        return;
    *x = pts_x[i];
    *y = pts_y[i];
}
