#include "sequence/PathProgramme.h"

#include <glpk.h>

#include <algorithm>
#include <memory>

namespace {

// Frames a window takes over from the one before: its position, speed and acceleration.
constexpr int carried = 3;

// The coefficients of a difference of order m: 1, -1; 1, -2, 1; 1, -3, 3, -1.
const std::vector<double> &differenceOf(int order)
{
    static const std::vector<double> orders[] = {{1, -1}, {1, -2, 1}, {1, -3, 3, -1}};
    return orders[order - 1];
}

// A linear programme being written: the matrix as GLPK takes it, from index 1.
class Programme
{
public:
    Programme()
        : m_problem(glp_create_prob(), glp_delete_prob)
    {
        glp_set_obj_dir(m_problem.get(), GLP_MIN);
        m_rows.push_back(0);
        m_columns.push_back(0);
        m_values.push_back(0);
    }

    glp_prob *get() const { return m_problem.get(); }

    int addColumn(int type, double lower, double upper, double cost)
    {
        const int column = glp_add_cols(m_problem.get(), 1);
        glp_set_col_bnds(m_problem.get(), column, type, lower, upper);
        glp_set_obj_coef(m_problem.get(), column, cost);
        return column;
    }

    int addRow(int type, double lower, double upper)
    {
        const int row = glp_add_rows(m_problem.get(), 1);
        glp_set_row_bnds(m_problem.get(), row, type, lower, upper);
        return row;
    }

    void set(int row, int column, double value)
    {
        m_rows.push_back(row);
        m_columns.push_back(column);
        m_values.push_back(value);
    }

    // The row's expression equals plus minus minus, both at least 0 and at most cap
    // (none when cap is negative), each costing cost: |expression| in the objective.
    void addAbsolute(int row, double cost, double cap)
    {
        const int type = cap > 0 ? GLP_DB : cap == 0 ? GLP_FX : GLP_LO;
        const double upper = std::max(cap, 0.0);
        set(row, addColumn(type, 0, upper, cost), -1);
        set(row, addColumn(type, 0, upper, cost), 1);
    }

    bool solve()
    {
        glp_load_matrix(m_problem.get(), int(m_rows.size()) - 1, m_rows.data(), m_columns.data(), m_values.data());
        glp_smcp parameters;
        glp_init_smcp(&parameters);
        parameters.msg_lev = GLP_MSG_OFF;
        parameters.presolve = GLP_ON;
        // Every cost is at least 0, so the first basis is already dual feasible: the
        // dual simplex takes a few times fewer steps than the primal.
        parameters.meth = GLP_DUALP;
        return glp_simplex(m_problem.get(), &parameters) == 0 && glp_get_status(m_problem.get()) == GLP_OPT;
    }

private:
    std::unique_ptr<glp_prob, void (*)(glp_prob *)> m_problem;
    std::vector<int> m_rows;
    std::vector<int> m_columns;
    std::vector<double> m_values;
};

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
    // GLPK keeps an environment for each thread that uses it; a pool's thread may end
    // long after, so it goes now.
    glp_free_env();
    return path;
}

std::optional<std::vector<double>> PathProgramme::solveWindow(const std::vector<double> &path, int first, int end,
                                                              int fixed, bool limited) const
{
    const int n = int(m_target.size());
    // Positions are written from the window's first target: small numbers keep the
    // solver's tolerances small in pixels.
    const double origin = m_target[size_t(first)];
    Programme programme;
    std::vector<int> columns;
    for (int k = first; k < end; ++k) {
        const size_t i = size_t(k);
        if (k < first + fixed)
            columns.push_back(programme.addColumn(GLP_FX, path[i] - origin, path[i] - origin, 0));
        else if (m_lower[i] < m_upper[i])
            columns.push_back(programme.addColumn(GLP_DB, m_lower[i] - origin, m_upper[i] - origin, 0));
        else
            columns.push_back(programme.addColumn(GLP_FX, m_lower[i] - origin, m_lower[i] - origin, 0));
    }
    const auto column = [&](int k) { return columns[size_t(std::clamp(k, 0, n - 1) - first)]; };

    if (m_weights.target > 0) {
        for (int k = first + fixed; k < end; ++k) {
            const double at = m_target[size_t(k)] - origin;
            const int row = programme.addRow(GLP_FX, at, at);
            programme.set(row, column(k), 1);
            programme.addAbsolute(row, m_weights.target, -1);
        }
    }
    const double weights[] = {m_weights.speed, m_weights.acceleration, m_weights.jerk};
    for (int order = 1; order <= 3; ++order) {
        const bool capped = (order == 1 && m_speedLimit >= 0) || (order == 2 && limited);
        if (weights[order - 1] <= 0 && !capped)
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
            const int row = programme.addRow(GLP_FX, 0, 0);
            for (const auto &[at, coefficient] : terms)
                programme.set(row, at, coefficient);
            double cap = -1;
            if (order == 1)
                cap = m_speedLimit;
            else if (order == 2 && limited)
                cap = m_limit[size_t(std::clamp(p - 1, 0, n - 1))];
            programme.addAbsolute(row, weights[order - 1], cap);
        }
    }
    if (!programme.solve())
        return std::nullopt;
    std::vector<double> window(size_t(end - first));
    for (int k = first; k < end; ++k) {
        const size_t i = size_t(k);
        const double at = glp_get_col_prim(programme.get(), column(k)) + origin;
        window[i - size_t(first)] = k < first + fixed ? path[i] : std::clamp(at, m_lower[i], m_upper[i]);
    }
    return window;
}
