extends Node
# The timers of bench/core_walker_bench.cpp: routines that wait on a timer of
# one period, for ever.

var resumes = 0


func tick(period):
	while true:
		yield(get_tree().create_timer(period), "timeout")
		resumes += 1
