#!/usr/bin/env python3
"""Score, Elo estimate and sequential test (SPRT) of a match from its
wins, draws and losses (counted for the engine under test).

    match_stats.py WINS DRAWS LOSSES [--elo0 0] [--elo1 10] [--alpha 0.05] [--beta 0.05]

Prints three lines:
    Score: 12.5/20 = 62.5 %
    Elo: +88.7 (95 % interval +1.2 to +190.3)
    SPRT elo0 0 elo1 10 alpha 0.05 beta 0.05: LLR 0.53 (bounds -2.94, 2.94): continue

The Elo estimate is the logistic one, Elo = -400 log10(1/score - 1); its
interval comes from the normal approximation of the mean score per game.
The test is the generalised SPRT on the mean score (a game scores 1, 1/2 or
0): with s0, s1 the expected scores at elo0 and elo1, mean m and per-game
variance v over N games, LLR = N (s1 - s0) (2m - s0 - s1) / (2v). It accepts
H1 (the engine is at least elo1 better) at LLR >= log((1 - beta) / alpha)
and H0 (at most elo0) at LLR <= log(beta / (1 - alpha)).

While every game has had the same result (all losses, all draws, all
wins) the games show no spread, and the formulas above would give an
interval of zero width and an LLR of 0 however long the run. The spread
is then taken from the counts with one win and one loss added, so that
thirty straight losses accept H0 and ten straight draws do not decide
anything; the score and the Elo estimate stay those of the games.
"""
import argparse
import math

Z95 = 1.959963984540054  # two-sided 95 % quantile of the normal distribution


def expected_score(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def elo_of(score):
    """Logistic Elo of a mean score; +-inf at the ends."""
    if score <= 0.0:
        return -math.inf
    if score >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / score - 1.0)


def mean_and_variance(wins, draws, losses):
    n = wins + draws + losses
    mean = (wins + 0.5 * draws) / n
    variance = (wins + 0.25 * draws) / n - mean * mean
    return mean, max(variance, 0.0)


def spread_counts(wins, draws, losses):
    """The counts the interval and the test measure their spread on: the
    games themselves, or with one win and one loss added while every game
    has had the same result."""
    _, variance = mean_and_variance(wins, draws, losses)
    if variance <= 0.0:
        return wins + 1, draws, losses + 1
    return wins, draws, losses


def elo_interval(wins, draws, losses):
    """(estimate, low, high) of the Elo difference at 95 %."""
    estimate = elo_of(mean_and_variance(wins, draws, losses)[0])
    wins, draws, losses = spread_counts(wins, draws, losses)
    n = wins + draws + losses
    mean, variance = mean_and_variance(wins, draws, losses)
    half_width = Z95 * math.sqrt(variance / n)
    return estimate, elo_of(mean - half_width), elo_of(mean + half_width)


def sprt_bounds(alpha, beta):
    return math.log(beta / (1.0 - alpha)), math.log((1.0 - beta) / alpha)


def llr(wins, draws, losses, elo0, elo1):
    """Log-likelihood ratio of H1 against H0; 0 before the first game."""
    if wins + draws + losses == 0:
        return 0.0
    wins, draws, losses = spread_counts(wins, draws, losses)
    n = wins + draws + losses
    mean, variance = mean_and_variance(wins, draws, losses)
    s0, s1 = expected_score(elo0), expected_score(elo1)
    return n * (s1 - s0) * (2.0 * mean - s0 - s1) / (2.0 * variance)


def verdict(value, alpha, beta):
    low, high = sprt_bounds(alpha, beta)
    if value >= high:
        return "H1 accepted"
    if value <= low:
        return "H0 accepted"
    return "continue"


def format_elo(value):
    if math.isinf(value):
        return "+inf" if value > 0 else "-inf"
    return f"{value + 0.0:+.1f}"  # + 0.0 turns -0.0 into 0.0


def report(wins, draws, losses, elo0=0.0, elo1=10.0, alpha=0.05, beta=0.05):
    n = wins + draws + losses
    lines = []
    if n == 0:
        lines.append("Score: no games")
    else:
        points = wins + 0.5 * draws
        lines.append(f"Score: {points:g}/{n} = {100.0 * points / n:.1f} %")
        estimate, low, high = elo_interval(wins, draws, losses)
        lines.append(f"Elo: {format_elo(estimate)} (95 % interval {format_elo(low)} to {format_elo(high)})")
    value = llr(wins, draws, losses, elo0, elo1)
    low, high = sprt_bounds(alpha, beta)
    lines.append(f"SPRT elo0 {elo0:g} elo1 {elo1:g} alpha {alpha:g} beta {beta:g}: "
                 f"LLR {value:.2f} (bounds {low:.2f}, {high:.2f}): {verdict(value, alpha, beta)}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wins", type=int)
    parser.add_argument("draws", type=int)
    parser.add_argument("losses", type=int)
    parser.add_argument("--elo0", type=float, default=0.0)
    parser.add_argument("--elo1", type=float, default=10.0)
    parser.add_argument("--alpha", type=float, default=0.05)
    parser.add_argument("--beta", type=float, default=0.05)
    a = parser.parse_args()
    if min(a.wins, a.draws, a.losses) < 0:
        parser.error("the counts must not be negative")
    if not (0 < a.alpha < 1 and 0 < a.beta < 1):
        parser.error("alpha and beta lie between 0 and 1")
    print("\n".join(report(a.wins, a.draws, a.losses, a.elo0, a.elo1, a.alpha, a.beta)))


if __name__ == "__main__":
    main()
