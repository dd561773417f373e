#pragma once

#include <optional>
#include <vector>

// One value a frame (an axis of the camera's centre, or the picture width it shows)
// planned as the smoothest path within bounds: a quadratic programme that minimises the
// weighted squared norms of the path's distance to a target and of its first, second
// and third differences, with every bound and cap a box on a row of the constraints.
// It is solved by an ADMM whose linear system, banded, is factored once (Eigen's sparse
// LDLT), so that each step costs time linear in the frames, and then polished on the
// constraints it found binding so that those hold exactly. The path is at rest at both
// ends: c(-1) = c(0) and c(n) = c(n - 1). Long paths are planned in overlapping
// windows, each starting from the frames the previous one kept, so its position, speed
// and acceleration carry on across.
class PathProgramme
{
public:
    struct Weights
    {
        double target = 0;
        double speed = 0;
        double acceleration = 0;
        double jerk = 0;
    };

    // Frame k stays within lower[k] and upper[k] (lower[k] <= upper[k]).
    PathProgramme(std::vector<double> lower, std::vector<double> upper, std::vector<double> target,
                  const Weights &weights);

    // |c(k + 1) - 2 c(k) + c(k - 1)| at most limit[k] where a window can keep it so.
    void limitAcceleration(std::vector<double> limit);
    // |c(k) - c(k - 1)| at most limit in every frame, which must keep the bounds reachable.
    void limitSpeed(double limit);

    std::vector<double> solve() const;

    // Frames a window plans, and those it keeps for the next one to start from: the
    // rest is what it sees coming. A window's time is linear in its frames; windows
    // keep a part of the path that cannot meet the caps from dropping them elsewhere.
    static constexpr int windowFrames = 1500;
    static constexpr int keptFrames = 1200;

private:
    // Plans frames from first to end - 1, the first fixed ones taken from path; nothing
    // when the bounds and limits cannot all hold.
    std::optional<std::vector<double>> solveWindow(const std::vector<double> &path, int first, int end,
                                                   int fixed, bool limited) const;

    std::vector<double> m_lower;
    std::vector<double> m_upper;
    std::vector<double> m_target;
    Weights m_weights;
    std::vector<double> m_limit;
    double m_speedLimit = -1;
};
