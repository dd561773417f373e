#include "sequence/PathProgramme.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <cmath>

namespace {

using Matrix = Eigen::SparseMatrix<double>;
using Vector = Eigen::VectorXd;
using Triplets = std::vector<Eigen::Triplet<double>>;

// Frames a window takes over from the one before: its position, speed and acceleration.
constexpr int carried = 3;

// The ADMM's settings, as OSQP has them: a small proximal term on x, over-relaxation,
// and a step rho that follows the ratio of the residuals, far stiffer on equalities.
constexpr double sigma = 1e-6;
constexpr double relaxation = 1.6;
constexpr double firstRho = 0.1;
constexpr double equalityRho = 1e3;
constexpr int maxIterations = 4000;
constexpr int checkEvery = 10;
// Residuals small enough, as a part of the bounds' span or of the gradients: the polish
// then makes the binding constraints hold exactly.
constexpr double tolerance = 1e-4;
// How far the polished path may stand outside a box, as a part of the bounds' span,
// and how close to a bound a value is put on it.
constexpr double exact = 1e-12;
// The polish's regularisation, undone by a few refinements.
constexpr double regularisation = 1e-10;
constexpr int refinements = 10;
constexpr int polishRounds = 30;

// The coefficients of a difference of order m: 1, -1; 1, -2, 1; 1, -3, 3, -1.
const std::vector<double> &differenceOf(int order)
{
    static const std::vector<double> orders[] = {{1, -1}, {1, -2, 1}, {1, -3, 3, -1}};
    return orders[order - 1];
}

// Minimise x'Px / 2 + q'x with lower <= Ax <= upper; scale is the size of the bounds'
// span, for the tolerances.
struct Problem
{
    Matrix P;
    Vector q;
    Matrix A;
    Vector lower;
    Vector upper;
    double scale = 1;
};

double largest(const Vector &v)
{
    return v.size() == 0 ? 0.0 : v.cwiseAbs().maxCoeff();
}

// Where each row of A binds: -1 on its lower bound, 1 on its upper one, 0 free. An
// equality binds; a bound binds where its multiplier outweighs the distance to it.
std::vector<int> binding(const Problem &problem, const Vector &z, const Vector &y)
{
    std::vector<int> side(size_t(problem.A.rows()), 0);
    for (Eigen::Index i = 0; i < problem.A.rows(); ++i) {
        if (problem.lower[i] == problem.upper[i] || z[i] - problem.lower[i] < -y[i])
            side[size_t(i)] = -1;
        else if (problem.upper[i] - z[i] < y[i])
            side[size_t(i)] = 1;
    }
    return side;
}

// The programme with the binding rows as equalities, through the quasi-definite system
// [P A'; A 0], regularised and then refined: the path, then the binding rows'
// multipliers. Nothing if the system cannot be factored.
std::optional<Vector> solveBinding(const Problem &problem, const Matrix &rowsOfA, const std::vector<int> &side)
{
    const Eigen::Index n = problem.P.rows();
    Triplets exactTerms;
    for (int k = 0; k < problem.P.outerSize(); ++k)
        for (Matrix::InnerIterator it(problem.P, k); it; ++it)
            exactTerms.emplace_back(int(it.row()), int(it.col()), it.value());
    std::vector<double> values;
    for (size_t row = 0; row < side.size(); ++row) {
        if (side[row] == 0)
            continue;
        const int at = int(n) + int(values.size());
        for (Matrix::InnerIterator it(rowsOfA, Eigen::Index(row)); it; ++it) {
            exactTerms.emplace_back(at, int(it.row()), it.value());
            exactTerms.emplace_back(int(it.row()), at, it.value());
        }
        values.push_back(side[row] < 0 ? problem.lower[Eigen::Index(row)] : problem.upper[Eigen::Index(row)]);
    }
    const Eigen::Index size = n + Eigen::Index(values.size());
    Triplets regularised = exactTerms;
    for (Eigen::Index i = 0; i < size; ++i)
        regularised.emplace_back(int(i), int(i), i < n ? regularisation : -regularisation);
    Matrix system(size, size), shifted(size, size);
    system.setFromTriplets(exactTerms.begin(), exactTerms.end());
    shifted.setFromTriplets(regularised.begin(), regularised.end());
    const Eigen::SimplicialLDLT<Matrix> factor(shifted);
    if (factor.info() != Eigen::Success)
        return std::nullopt;
    Vector rhs(size);
    rhs.head(n) = -problem.q;
    rhs.tail(size - n) = Eigen::Map<const Vector>(values.data(), Eigen::Index(values.size()));
    Vector solution = factor.solve(rhs);
    for (int i = 0; i < refinements; ++i)
        solution += factor.solve(rhs - system * solution);
    return solution;
}

// Solves the programme again with the rows that bind at the ADMM's answer (z, y) as
// equalities, so that those hold to the last bits rather than to the ADMM's tolerance.
// Where that guess was wrong, a row the answer crosses binds, and a bound whose
// multiplier pulls away from it is let go, and it is solved again. Nothing when that
// does not end within a few rounds in a path inside every box.
std::optional<Vector> polish(const Problem &problem, const Vector &z, const Vector &y)
{
    std::vector<int> side = binding(problem, z, y);
    const Matrix rowsOfA = problem.A.transpose();
    const Eigen::Index n = problem.P.rows();
    const double slack = exact * problem.scale;
    for (int round = 0; round < polishRounds; ++round) {
        const std::optional<Vector> solution = solveBinding(problem, rowsOfA, side);
        if (!solution)
            return std::nullopt;
        const Vector x = solution->head(n);
        const Vector ax = problem.A * x;
        bool optimal = true;
        Eigen::Index multiplier = n;
        for (Eigen::Index i = 0; i < ax.size(); ++i) {
            const size_t row = size_t(i);
            if (!std::isfinite(ax[i]))
                return std::nullopt;
            const double pull = side[row] != 0 ? (*solution)[multiplier++] * side[row] : 0;
            if (side[row] != 0 && pull < 0 && problem.lower[i] != problem.upper[i]) {
                side[row] = 0;
                optimal = false;
            } else if (side[row] == 0 && ax[i] < problem.lower[i] - slack) {
                side[row] = -1;
                optimal = false;
            } else if (side[row] == 0 && ax[i] > problem.upper[i] + slack) {
                side[row] = 1;
                optimal = false;
            }
        }
        if (optimal)
            return x;
    }
    return std::nullopt;
}

// The ADMM of OSQP: each step solves (P + sigma I + A' rho A) x = ..., a banded system
// factored once for each rho, then projects Ax onto the boxes. Nothing when the boxes
// cannot all hold, or, when demanded, when the steps have not settled.
std::optional<Vector> solveProblem(const Problem &problem, bool mustSettle)
{
    const Eigen::Index n = problem.P.rows(), m = problem.A.rows();
    const Matrix transposed = problem.A.transpose();
    Matrix identity(n, n);
    identity.setIdentity();
    Vector x = Vector::Zero(n), z = Vector::Zero(m), y = Vector::Zero(m);
    Vector rho(m);
    double step = firstRho;
    const auto setRho = [&] {
        for (Eigen::Index i = 0; i < m; ++i)
            rho[i] = problem.lower[i] == problem.upper[i] ? equalityRho * step : step;
    };
    setRho();
    Eigen::SimplicialLDLT<Matrix, Eigen::Lower, Eigen::NaturalOrdering<int>> factor;
    const auto systemOf = [&] {
        return Matrix(problem.P + sigma * identity + transposed * rho.asDiagonal() * problem.A);
    };
    factor.analyzePattern(systemOf());
    factor.factorize(systemOf());
    bool settled = false;
    for (int iteration = 1; iteration <= maxIterations && !settled; ++iteration) {
        const Vector previousY = y;
        const Vector xTilde = factor.solve(sigma * x - problem.q + transposed * (rho.cwiseProduct(z) - y));
        const Vector zTilde = problem.A * xTilde;
        x = relaxation * xTilde + (1 - relaxation) * x;
        const Vector zRelaxed = relaxation * zTilde + (1 - relaxation) * z;
        z = (zRelaxed + y.cwiseQuotient(rho)).cwiseMax(problem.lower).cwiseMin(problem.upper);
        y += rho.cwiseProduct(zRelaxed - z);
        if (iteration % checkEvery != 0)
            continue;
        const Vector ax = problem.A * x, px = problem.P * x, aty = transposed * y;
        const double primal = largest(ax - z), dual = largest(px + problem.q + aty);
        const double primalScale = std::max(largest(ax), largest(z));
        const double dualScale = std::max({largest(px), largest(aty), largest(problem.q)});
        settled = primal <= tolerance * problem.scale && dual <= tolerance * dualScale + 1e-12;
        // Boxes that cannot all hold: the change of y tends to a certificate, A'dy = 0
        // with u'dy+ + l'dy- < 0.
        const Vector dy = y - previousY;
        const double size = largest(dy);
        if (size > 0 && largest(transposed * dy) <= tolerance * size
            && problem.upper.dot(dy.cwiseMax(0)) + problem.lower.dot(dy.cwiseMin(0)) < -tolerance * size)
            return std::nullopt;
        // The step follows the residuals' balance, refactoring only when it changes a lot.
        if (!settled && primal > 0 && dual > 0 && primalScale > 0 && dualScale > 0) {
            const double better = std::clamp(step * std::sqrt((primal / primalScale) / (dual / dualScale)), 1e-6, 1e6);
            if (better > 5 * step || better < step / 5) {
                step = better;
                setRho();
                factor.factorize(systemOf());
            }
        }
    }
    if (!settled && mustSettle)
        return std::nullopt;
    if (const std::optional<Vector> polished = polish(problem, z, y))
        return polished;
    return x;
}

}

PathProgramme::PathProgramme(std::vector<double> lower, std::vector<double> upper, std::vector<double> target,
                             const Weights &weights)
    : m_lower(std::move(lower))
    , m_upper(std::move(upper))
    , m_target(std::move(target))
    , m_weights(weights)
{
}

void PathProgramme::limitAcceleration(std::vector<double> limit)
{
    m_limit = std::move(limit);
}

void PathProgramme::limitSpeed(double limit)
{
    m_speedLimit = limit;
}

std::vector<double> PathProgramme::solve() const
{
    const int n = int(m_target.size());
    std::vector<double> path(size_t(n), 0.0);
    int first = 0;
    while (n > 0) {
        const int end = std::min(n, first + windowFrames);
        const int fixed = first == 0 ? 0 : carried;
        std::optional<std::vector<double>> window;
        if (!m_limit.empty())
            window = solveWindow(path, first, end, fixed, true);
        // Without the limit, frames that each stand within their bounds always make a path.
        if (!window)
            window = solveWindow(path, first, end, fixed, false);
        if (window) {
            std::copy(window->begin(), window->end(), path.begin() + first);
        } else {
            // The solver gave up: the targets within their bounds, rather than no path.
            for (int k = first + fixed; k < end; ++k)
                path[size_t(k)] = std::clamp(m_target[size_t(k)], m_lower[size_t(k)], m_upper[size_t(k)]);
        }
        if (end == n)
            break;
        first += keptFrames - carried;
    }
    return path;
}

std::optional<std::vector<double>> PathProgramme::solveWindow(const std::vector<double> &path, int first, int end,
                                                              int fixed, bool limited) const
{
    const int n = int(m_target.size()), frames = end - first;
    // Positions are written from the window's first target: small numbers keep the
    // solver's tolerances small in pixels.
    const double origin = m_target[size_t(first)];
    const auto column = [&](int k) { return std::clamp(k, 0, n - 1) - first; };
    Triplets objective, constraints;
    std::vector<double> lower, upper;
    Problem problem;
    problem.q = Vector::Zero(frames);
    double span = 0;
    for (int k = first; k < end; ++k) {
        const size_t i = size_t(k);
        constraints.emplace_back(int(lower.size()), column(k), 1.0);
        if (k < first + fixed) {
            lower.push_back(path[i] - origin);
            upper.push_back(path[i] - origin);
        } else {
            lower.push_back(m_lower[i] - origin);
            upper.push_back(m_upper[i] - origin);
            span = std::max(span, m_upper[i] - m_lower[i]);
            if (m_weights.target > 0) {
                objective.emplace_back(column(k), column(k), m_weights.target);
                problem.q[column(k)] = -m_weights.target * (m_target[i] - origin);
            }
        }
    }
    problem.scale = span > 0 ? span : 1;
    const double weights[] = {m_weights.speed, m_weights.acceleration, m_weights.jerk};
    for (int order = 1; order <= 3; ++order) {
        const bool capped = (order == 1 && m_speedLimit >= 0) || (order == 2 && limited);
        const double weight = weights[order - 1];
        if (weight <= 0 && !capped)
            continue;
        // Differences ending at position p, over frames p - order to p; before the first
        // frame and after the last the path stands at its end, at rest.
        const int from = first == 0 ? 1 : first + order;
        const int to = end == n ? n - 1 + order : end - 1;
        for (int p = from; p <= to; ++p) {
            std::vector<std::pair<int, double>> terms;
            const std::vector<double> &difference = differenceOf(order);
            for (int j = 0; j <= order; ++j) {
                const int at = column(p - j);
                const auto same = std::find_if(terms.begin(), terms.end(),
                                               [at](const std::pair<int, double> &t) { return t.first == at; });
                if (same == terms.end())
                    terms.emplace_back(at, difference[size_t(j)]);
                else
                    same->second += difference[size_t(j)];
            }
            terms.erase(std::remove_if(terms.begin(), terms.end(),
                                       [](const std::pair<int, double> &t) { return t.second == 0; }),
                        terms.end());
            if (terms.empty())
                continue;
            if (weight > 0) {
                for (const auto &[a, ca] : terms)
                    for (const auto &[b, cb] : terms)
                        objective.emplace_back(a, b, weight * ca * cb);
            }
            if (!capped)
                continue;
            const double cap = order == 1 ? m_speedLimit : m_limit[size_t(std::clamp(p - 1, 0, n - 1))];
            for (const auto &[at, coefficient] : terms)
                constraints.emplace_back(int(lower.size()), at, coefficient);
            lower.push_back(-cap);
            upper.push_back(cap);
        }
    }
    problem.P.resize(frames, frames);
    problem.P.setFromTriplets(objective.begin(), objective.end());
    problem.A.resize(Eigen::Index(lower.size()), frames);
    problem.A.setFromTriplets(constraints.begin(), constraints.end());
    problem.lower = Eigen::Map<const Vector>(lower.data(), Eigen::Index(lower.size()));
    problem.upper = Eigen::Map<const Vector>(upper.data(), Eigen::Index(upper.size()));
    const std::optional<Vector> solution = solveProblem(problem, limited);
    if (!solution)
        return std::nullopt;
    // The bounds are a hard rule: what the solver leaves outside them, or a hair's
    // breadth from them, is put on them.
    const double snap = exact * problem.scale;
    std::vector<double> window(static_cast<size_t>(frames));
    for (int k = first; k < end; ++k) {
        const size_t i = size_t(k);
        if (k < first + fixed) {
            window[i - size_t(first)] = path[i];
            continue;
        }
        double at = (*solution)[column(k)] + origin;
        if (std::abs(at - m_lower[i]) <= snap)
            at = m_lower[i];
        else if (std::abs(at - m_upper[i]) <= snap)
            at = m_upper[i];
        window[i - size_t(first)] = std::clamp(at, m_lower[i], m_upper[i]);
    }
    return window;
}
