// The evaluator alone: EquaCouElec against the same formula written inline (the limit)
// and against muparser (what a user would otherwise pick for formula sources).
//
// All three run the same loop: one evaluation per iteration, the segment cycling over the
// waveform's segments and the position X sweeping each segment, so that nothing can be
// hoisted or folded and the loop costs the same in each.
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks.hpp"
#include "counting.hpp"
#include "waveform/evaluator.hpp"
#include "waveforms.hpp"

namespace zorvanel::bench {
namespace {

constexpr int kPositions = 1024;  // X values per segment, across its interval

double sqr(double x) {
  return x * x;
}

// `Inline` is the hand-written formula of segment k, called as inlineFormula(k, X, v).
template <class Inline>
struct EvaluatorCase {
  EvaluatorCase(Waveform waveform, int count, Inline inlineFormula)
      : zone(makeZone(waveform)), segmentCount(count), formula(inlineFormula) {
    for (int k = 0; k < segmentCount; ++k) {
      segments.push_back(segmentOf(zone, k));
      const auto& v = segments.back().values;
      start.push_back(v[8]);
      width.push_back(v[9] - v[8]);
    }
    for (int j = 0; j < kPositions; ++j) fractions.push_back((j + 0.5) / kPositions);
    try {
      for (const SegmentView& segment : segments) {
        auto parser = std::make_unique<mu::Parser>();
        parser->DefineFun("sqr", sqr);
        parser->DefineVar("X", &x);
        parser->SetExpr(muparserExpression(segment));
        x = segment.values[8];
        parser->Eval();  // parses once; the benchmark only evaluates
        parsers.push_back(std::move(parser));
      }
    } catch (const mu::Parser::exception_type& failure) {
      problem = "muparser: " + failure.GetMsg();
    }
  }

  [[nodiscard]] double position(int k, int j) const {
    return start[static_cast<std::size_t>(k)] +
           fractions[static_cast<std::size_t>(j)] * width[static_cast<std::size_t>(k)];
  }

  [[nodiscard]] std::optional<double> evaluator(int k, double X) const {
    const SegmentView& s = segments[static_cast<std::size_t>(k)];
    return waveform::EquaCouElec(s.fnc1, s.fnc2, s.fnc3, s.values, X);
  }
  [[nodiscard]] double inlineFormula(int k, double X) const {
    return formula(k, X, segments[static_cast<std::size_t>(k)].values.data());
  }
  [[nodiscard]] double muparser(int k, double X) {
    x = X;
    return parsers[static_cast<std::size_t>(k)]->Eval();
  }

  // The three must compute the same values, or the comparison means nothing; muparser
  // within the last bits of its own arithmetic.
  void checkAgreement() {
    if (!problem.empty()) return;
    for (int k = 0; k < segmentCount; ++k) {
      for (int j = 0; j < kPositions; j += 37) {
        const double X = position(k, j);
        const std::optional<double> ours = evaluator(k, X);
        const double limit = inlineFormula(k, X);
        const double theirs = muparser(k, X);
        const auto close = [](double p, double q) {
          return std::fabs(p - q) <= 1e-9 * std::fmax(1.0, std::fabs(q));
        };
        // The inline formula does the evaluator's arithmetic in its order: to the bit.
        const bool same =
            ours && std::bit_cast<std::uint64_t>(*ours) == std::bit_cast<std::uint64_t>(limit);
        if (!same || *ours == waveform::kMissingValue || !close(theirs, limit)) {
          problem = "segment " + std::to_string(k) + " at X = " + std::to_string(X) +
                    ": EquaCouElec " + (ours ? std::to_string(*ours) : "fault") + ", inline " +
                    std::to_string(limit) + ", muparser " + std::to_string(theirs);
          return;
        }
      }
    }
  }

  TZonePar zone;
  int segmentCount;
  Inline formula;
  std::vector<SegmentView> segments;
  std::vector<double> start, width, fractions;
  double x = 0.0;  // muparser's variable X
  std::vector<std::unique_ptr<mu::Parser>> parsers;
  std::string problem;
};

// One evaluation per call, the segment cycling and X sweeping each segment.
template <class Case, class Evaluate>
void registerLoop(const std::string& name, const std::shared_ptr<Case>& c, Evaluate evaluate) {
  if (!c->problem.empty()) {
    registerSkipped(name, c->problem);
    return;
  }
  registerCounted(name, static_cast<std::int64_t>(c->segmentCount) * kPositions,
                  [c, evaluate, k = 0, j = 0]() mutable {
                    auto result = evaluate(*c, k, c->position(k, j));
                    benchmark::DoNotOptimize(result);
                    if (++k == c->segmentCount) {
                      k = 0;
                      if (++j == kPositions) j = 0;
                    }
                  });
}

template <class Inline>
void registerCase(const char* key, Waveform waveform, int segmentCount, Inline formula) {
  using Case = EvaluatorCase<Inline>;
  auto c = std::make_shared<Case>(waveform, segmentCount, formula);
  c->checkAgreement();
  const std::string prefix = std::string("evaluator/") + key + "/";
  registerLoop(prefix + kEvaluator, c, [](Case& e, int k, double X) { return e.evaluator(k, X); });
  registerLoop(prefix + kInline, c, [](Case& e, int k, double X) { return e.inlineFormula(k, X); });
  registerLoop(prefix + kMuparser, c, [](Case& e, int k, double X) { return e.muparser(k, X); });
}

}  // namespace

void registerEvaluatorBenchmarks() {
  // (b): the first segment of the sine (the second differs only in b).
  registerCase("b_sine", Waveform::kSine, 1,
               [](int, double X, const double* v) { return sineInline(X, v); });
  // (c): every segment in turn.
  registerCase("c_mixed30", Waveform::kMixed, kMixedSegments,
               [](int k, double X, const double* v) { return mixedInline(k, X, v); });
}

}  // namespace zorvanel::bench
