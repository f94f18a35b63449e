// What the batch's adjustment asks of Ceres: a least-squares problem of the
// sightings' residuals over the vertices' corrections, solved by
// Levenberg-Marquardt. Served by the module libkst_compute_ceres.so
// (ComputeCeres() below), so that the program starts without Ceres and the
// linear algebra libraries it brings.
#pragma once

#include "compute/LotTerms.h"

#include <cstddef>
#include <memory>
#include <string>

enum class LotTermination {
    kConverged,
    kIterationLimit, // stopped at its iteration limit
    kOther,          // stopped from the iterations or failed
};

struct LotSolveOptions {
    bool sparse = false; // the sparse factorisation, else the dense one
    int maxIterations = 0;
};

struct LotSolveSummary {
    LotTermination termination = LotTermination::kOther;
    double finalCost = 0.0;
    int iterations = 0; // counted as the solver counts them, the start included
};

// Called after each iteration, the unknowns written back; false stops the
// solve.
class XLotIterations {
public:
    virtual ~XLotIterations() = default;
    virtual bool AfterIteration(int iteration, bool stepIsSuccessful) = 0;
};

// The blocks are the callers' pairs of plan corrections and single
// orientation corrections, borrowed until the problem is gone; the solver
// orders them by address.
class XLotProblem {
public:
    virtual ~XLotProblem() = default;
    // Room for that many residuals of each kind, made at once.
    virtual void Reserve(std::size_t count) = 0;
    virtual void AddSighting(const DistanceTerm& distance, const DirectionTerm& direction, double* station,
                             double* target, double* orientation) = 0;
    virtual void AddDistance(const DistanceTerm& distance, double* station, double* target) = 0;
    virtual void AddDirection(const DirectionTerm& direction, double* station, double* target,
                              double* orientation) = 0;
    virtual void SetConstant(double* block) = 0;
    virtual LotSolveSummary Solve(const LotSolveOptions& options, XLotIterations& iterations) = 0;
};

class XComputeCeres {
public:
    virtual ~XComputeCeres() = default;
    virtual std::unique_ptr<XLotProblem> NewLotProblem() = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XComputeCeres* ComputeCeres(std::string& error);
