extends SceneTree
# WALKERS walkers (1,000 unless set) (roots, or with NESTED=1 each the child of a moved and turned
# parent) and TIMERS routines (1,000 unless set) on 0.1 s timers, at the fixed 60 fps clock
# (--fixed-fps 60). After WARMUP frames, FRAMES frames are timed from one idle
# call to the next (a whole frame: physics step, processing, timers) and the
# mean and worst frame are printed in microseconds of wall time.

var walkers = 1000
var nested = false
var frames = 600
var warmup = 60
var frame = 0
var last = 0
var total = 0
var worst = 0


func _env_int(name, fallback):
	return int(OS.get_environment(name)) if OS.has_environment(name) else fallback


func _init():
	walkers = _env_int("WALKERS", walkers)
	nested = _env_int("NESTED", 0) != 0
	frames = _env_int("FRAMES", frames)
	var walker = load("res://Walker.gd")
	for i in range(walkers):
		var o = walker.new()
		o.next = i % 3
		if nested:
			var parent = Spatial.new()
			parent.translation = Vector3(1.0, 0.5, -2.0)
			parent.rotation_degrees = Vector3(0.0, 30.0, 0.0)
			root.add_child(parent)
			parent.add_child(o)
		else:
			root.add_child(o)
		o.global_transform.origin = Vector3((i % 100) * 0.1, 0.0, (i / 100) * 0.1)
	var ticker = load("res://Ticker.gd").new()
	root.add_child(ticker)
	for i in range(_env_int("TIMERS", 1000)):
		ticker.tick(0.1)


func _idle(_delta):
	var now = OS.get_ticks_usec()
	frame += 1
	if frame > warmup + 1:
		var us = now - last
		total += us
		worst = max(worst, us)
	last = now
	if frame == warmup + frames + 1:
		print("godot walkers=%d nested=%d mean_us=%.1f worst_us=%d frames=%d" % [walkers, 1 if nested else 0, float(total) / frames, worst, frames])
		quit()
	return false
