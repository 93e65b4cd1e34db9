// The two-link arm's inverse kinematics: the joint angles that put the
// arm's end at a point of the plane, their motor counts, and a straight
// line of points. Plain computation, no controls.
#pragma once

struct RobotData {
    double link1, link2; // shoulder to elbow, elbow to wrist
    double a1, a2, a3;   // the last angles computed (radians)
};
extern RobotData robot_dat;

enum { ARM_POINTS_MAX = 1000 };
extern double pts_x[ARM_POINTS_MAX], pts_y[ARM_POINTS_MAX];

// The angle the wrist is asked to hold (radians), and the counts per turn
// of each joint's motor, one turn taken as 6.28 radians.
inline constexpr double ARM_WRIST_ANGLE = 12.0;
inline constexpr double ARM_TURN = 6.28;
inline constexpr double SHOULDER_COUNTS = 500000, ELBOW_COUNTS = 150000, WRIST_COUNTS = 100000;

void scara_arm_setup(double link1, double link2);
// The angles for the point (x, y) with the elbow on the plus side: the
// shoulder a1, the elbow's inner angle a2 (pi stretched, 0 folded) and the
// wrist a3 = wrist - a1. A point out of reach gives the stretched arm, one
// too close the folded arm. Returns false, with nothing changed, when the
// angles have no finite value (the point at the shoulder, a link of 0).
bool scara_arm_compute(double x, double y, double wrist, double *a1, double *a2, double *a3);
// Counts of an angle for a joint's counts per turn, truncated toward 0.
int scara_arm_counts(double angle, double countsPerTurn);
// Fills points 0..n-1 (n at most ARM_POINTS_MAX) of the line from (x0, y0)
// toward (x1, y1), 1/n of the segment apart: parallel to y when x0 equals
// x1, else parallel to x through the start.
void scara_arm_make_pts(double x0, double y0, double x1, double y1, int n);
void scara_arm_get_pt(int i, double *x, double *y);
