// The module of the batch adjustment's Ceres calls (XComputeCeres).
#include "compute/LotResiduals.h"
#include "compute/XComputeCeres.h"
#include "platform/system/LoadedModules.h"

#include <ceres/ceres.h>

#include <vector>

namespace {

class IterationWatch : public ceres::IterationCallback {
public:
    explicit IterationWatch(XLotIterations& iterations) : m_iterations(iterations) {}
    ceres::CallbackReturnType operator()(const ceres::IterationSummary& summary) override {
        return m_iterations.AfterIteration(summary.iteration, summary.step_is_successful)
                   ? ceres::SOLVER_CONTINUE
                   : ceres::SOLVER_ABORT;
    }

private:
    XLotIterations& m_iterations;
};

ceres::Problem::Options ProblemOptions() {
    ceres::Problem::Options options;
    options.cost_function_ownership = ceres::DO_NOT_TAKE_OWNERSHIP;
    // The blocks are the caller's arrays, one a vertex, each residual naming
    // distinct ones: the solver's checks for overlapping or repeated
    // blocks, a look-up per block of every residual, would find nothing.
    options.disable_all_safety_checks = true;
    return options;
}

constexpr double kFirstRadius = 1e8;

class LotProblem : public XLotProblem {
public:
    LotProblem() : m_problem(ProblemOptions()) {}

    // The residuals live in arrays made at once, the problem borrowing
    // them: tens of thousands of them would otherwise be as many
    // allocations to make and to free.
    void Reserve(std::size_t count) override {
        m_distances.reserve(count);
        m_directions.reserve(count);
        m_sightings.reserve(count);
    }
    void AddSighting(const DistanceTerm& distance, const DirectionTerm& direction, double* station,
                     double* target, double* orientation) override {
        m_problem.AddResidualBlock(&m_sightings.emplace_back(distance, direction), nullptr, station, target,
                                   orientation);
    }
    void AddDistance(const DistanceTerm& distance, double* station, double* target) override {
        m_problem.AddResidualBlock(&m_distances.emplace_back(distance), nullptr, station, target);
    }
    void AddDirection(const DirectionTerm& direction, double* station, double* target,
                      double* orientation) override {
        m_problem.AddResidualBlock(&m_directions.emplace_back(direction), nullptr, station, target,
                                   orientation);
    }
    void SetConstant(double* block) override { m_problem.SetParameterBlockConstant(block); }

    LotSolveSummary Solve(const LotSolveOptions& options, XLotIterations& iterations) override {
        IterationWatch watch(iterations);
        ceres::Solver::Options solverOptions;
        solverOptions.trust_region_strategy_type = ceres::LEVENBERG_MARQUARDT;
        solverOptions.linear_solver_type = options.sparse ? ceres::SPARSE_NORMAL_CHOLESKY : ceres::DENSE_QR;
        // Eigen's factorisation runs on this thread alone. The supernodal one of
        // SuiteSparse hands its blocks to OpenMP threads that spin while they
        // wait: on a machine whose processors are taken by other work, they
        // take several times as long as one thread does, for the same result.
        solverOptions.sparse_linear_algebra_library_type = ceres::EIGEN_SPARSE;
        // The solver's own ordering works on the blocks; the factorisation's, on
        // the unknowns themselves, fills a network's normal matrix less: on a
        // grid of 10,000 vertices the solve takes two thirds of the time, for the
        // same solution, at the cost of a copy of the Jacobian.
        solverOptions.use_postordering = true;
        solverOptions.num_threads = 1;
        solverOptions.max_num_iterations = options.maxIterations;
        // The batch starts from approximate values worked out from the
        // sightings, close to the solution. The solver's default first radius
        // damps its first steps as if they were not, and a network held by a
        // few known points bends about them in directions the normal matrix
        // holds weakly: damped, those take an iteration after another to
        // follow (five factorisations where two do, on a grid of 10,000
        // vertices). A wide first radius makes the first step the
        // Gauss-Newton one; a step that raises the cost is refused and the
        // radius narrows as before.
        solverOptions.initial_trust_region_radius = kFirstRadius;
        solverOptions.minimizer_progress_to_stdout = false;
        solverOptions.logging_type = ceres::SILENT;
        solverOptions.update_state_every_iteration = true;
        solverOptions.callbacks.push_back(&watch);
        ceres::Solver::Summary summary;
        ceres::Solve(solverOptions, &m_problem, &summary);
        LotSolveSummary result;
        result.termination = summary.termination_type == ceres::CONVERGENCE ? LotTermination::kConverged
                             : summary.termination_type == ceres::NO_CONVERGENCE
                                 ? LotTermination::kIterationLimit
                                 : LotTermination::kOther;
        result.finalCost = summary.final_cost;
        result.iterations = static_cast<int>(summary.iterations.size());
        return result;
    }

private:
    std::vector<DistanceResidual> m_distances;
    std::vector<DirectionResidual> m_directions;
    std::vector<SightingResidual> m_sightings;
    // Declared last: the problem goes before what it borrows.
    ceres::Problem m_problem;
};

class ComputeCeresCalls : public XComputeCeres {
public:
    std::unique_ptr<XLotProblem> NewLotProblem() override { return std::make_unique<LotProblem>(); }
};

} // namespace

KST_MODULE_EXPORT void* KstModule() {
    static ComputeCeresCalls module;
    return static_cast<XComputeCeres*>(&module);
}
