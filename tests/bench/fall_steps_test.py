"""The benchmark's reading of the bean's fall (bench/measure.py): every move is a tick, a late tick and
its catch-up included, so that the tick periods show a stall instead of dropping it.

    fall_steps_test.py"""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from measure import Event, fall_steps, window_moves  # noqa: E402


def configures(times_and_ys):
    return [Event(t / 1000, "configure", "Beans(1)", 100, y) for t, y in times_and_ys]


class FallSteps(unittest.TestCase):
    def test_a_late_tick_and_its_catch_up_are_two_steps_and_the_fall_goes_on(self):
        # Placed at 0, then a step every 10 ms; the fourth tick comes 25 ms late and the fifth 0.5 ms after
        # it; the fall goes on, lands 2 pixels lower and is thrown up.
        events = configures([(0, 0), (10, 6), (20, 12), (30, 18), (65, 24), (65.5, 30), (75, 36), (85, 42),
                             (95, 44), (105, 30)])
        steps = fall_steps(window_moves(events), 6)
        self.assertEqual([round(s, 1) for s in steps], [10, 10, 10, 35, 0.5, 9.5, 10])

    def test_a_configure_that_does_not_move_the_bean_is_no_step(self):
        # A restack reports the same place: it neither ends the fall nor splits a period.
        events = configures([(0, 0), (10, 6), (14, 6), (20, 12), (30, 18)])
        self.assertEqual([round(s, 1) for s in fall_steps(window_moves(events), 6)], [10, 10, 10])

    def test_moves_before_the_fall_are_not_read_as_its_steps(self):
        # The bean is put under the charm (a move of its own) before its first tick.
        events = configures([(0, 300), (1, 500), (11, 506), (21, 512)])
        self.assertEqual([round(s, 1) for s in fall_steps(window_moves(events), 6)], [10, 10])

    def test_at_twice_the_scale_a_tick_is_twelve_pixels(self):
        events = configures([(0, 0), (10, 12), (20, 24), (30, 30)])
        self.assertEqual([round(s, 1) for s in fall_steps(window_moves(events), 12)], [10, 10])


if __name__ == "__main__":
    unittest.main()
