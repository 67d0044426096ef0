#!/usr/bin/env python3
"""The match tool's arithmetic against values worked out by hand."""
import math
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import match_stats as ms  # noqa: E402


class EloTest(unittest.TestCase):
    def test_well_known_scores(self):
        # 75 % is +190.8 Elo, 64 % about +100, 50 % is 0; 1/(1+10^-0.25) = 0.64006
        for score, elo in [(0.75, 190.85), (0.64, 99.95), (0.5, 0.0), (0.25, -190.85)]:
            self.assertAlmostEqual(ms.elo_of(score), elo, places=2)
        self.assertAlmostEqual(ms.expected_score(100), 0.640065, places=6)
        self.assertEqual(ms.elo_of(1.0), math.inf)
        self.assertEqual(ms.elo_of(0.0), -math.inf)

    def test_interval(self):
        # 60-20-20: mean 0.7, variance 0.65 - 0.49 = 0.16, standard error
        # sqrt(0.16/100) = 0.04, so the score lies in 0.7 +- 1.96 * 0.04.
        estimate, low, high = ms.elo_interval(60, 20, 20)
        self.assertAlmostEqual(estimate, 147.19, places=2)
        self.assertAlmostEqual(low, ms.elo_of(0.7 - ms.Z95 * 0.04), places=6)
        self.assertAlmostEqual(low, 86.2, places=1)
        self.assertAlmostEqual(high, 218.3, places=1)


class SprtTest(unittest.TestCase):
    def test_bounds(self):
        low, high = ms.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(high, math.log(19), places=9)  # 2.944
        self.assertAlmostEqual(low, -math.log(19), places=9)

    def test_llr_by_hand(self):
        # s0 = 0.5, s1 = 1/(1+10^-0.025) = 0.514387;
        # LLR = 100 * 0.014387 * (1.4 - 1.014387) / (2 * 0.16) = 1.7337
        self.assertAlmostEqual(ms.llr(60, 20, 20, 0, 10), 1.7337, places=3)
        # mirrored: 100 * 0.014387 * (0.6 - 1.014387) / 0.32 = -1.8631
        self.assertAlmostEqual(ms.llr(20, 20, 60, 0, 10), -1.8631, places=3)

    def test_verdicts(self):
        cases = [((60, 20, 20), "continue"), ((120, 40, 40), "H1 accepted"),
                 ((40, 40, 120), "H0 accepted"), ((0, 10, 0), "continue"), ((0, 0, 0), "continue"),
                 # no spread yet: a run of one result still moves the test
                 ((0, 0, 30), "H0 accepted"), ((30, 0, 0), "H1 accepted"), ((0, 0, 3), "continue")]
        for counts, expected in cases:
            with self.subTest(counts=counts):
                self.assertEqual(ms.verdict(ms.llr(*counts, 0, 10), 0.05, 0.05), expected)

    def test_one_result_only(self):
        # 30 losses are measured on 1-0-31: mean 1/32, variance 1/32 - 1/1024;
        # LLR = 32 * 0.014387 * (1/16 - 1.014387) / (2 * 0.030273) = -7.24
        self.assertAlmostEqual(ms.llr(0, 0, 30, 0, 10), -7.24, places=2)
        estimate, low, high = ms.elo_interval(0, 0, 30)
        self.assertEqual((estimate, low), (-math.inf, -math.inf))
        self.assertAlmostEqual(high, ms.elo_of(1 / 32 + ms.Z95 * math.sqrt((1 / 32 - 1 / 1024) / 32)), places=6)
        self.assertLess(high, -390)
        # ten draws: an interval around 0 instead of 0 to 0
        estimate, low, high = ms.elo_interval(0, 10, 0)
        self.assertEqual(estimate, 0.0)
        self.assertAlmostEqual(low, -high, places=6)
        self.assertGreater(high, 50)

    def test_report_lines(self):
        lines = ms.report(1, 1, 0)
        self.assertEqual(lines[0], "Score: 1.5/2 = 75.0 %")
        self.assertTrue(lines[1].startswith("Elo: +190.8 (95 % interval "))
        self.assertTrue(lines[2].startswith("SPRT elo0 0 elo1 10 alpha 0.05 beta 0.05: LLR "))


if __name__ == "__main__":
    unittest.main()
