/*
 * Picks the evaluation compiled for the context's variant; the default case serves variant 0.
 */
#include "ai/evaluate.h"

int32_t evaluate(const SearchContext& c, const SearchNode& node) {
    switch (variant_of(c)) {
    case 1:
        return evaluate_of<1>(c, node);
    case 2:
        return evaluate_of<2>(c, node);
    default:
        return evaluate_of<0>(c, node);
    }
}
