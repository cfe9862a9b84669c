extends Spatial
# The walker of bench/core_walker_bench.cpp: each frame it turns toward the
# next of three waypoints by slerp and moves toward it, reading and writing its
# world placement (position, rotation, forward) as the C++ walker does.

const WAYPOINTS = [Vector3(10, 0, 0), Vector3(0, 0, 10), Vector3(-10, 0, -5)]

var speed = 2.0
var turn = 4.0
var next = 0


func _process(delta):
	var position = global_transform.origin
	var to = WAYPOINTS[next] - position
	if to.length_squared() < 0.25:
		next = (next + 1) % 3
		to = WAYPOINTS[next] - position
	# +Z toward the target, as the C++ walker's forward.
	var want = Transform.IDENTITY.looking_at(-to.normalized(), Vector3.UP).basis.get_rotation_quat()
	var rotation = global_transform.basis.get_rotation_quat()
	global_transform.basis = Basis(rotation.slerp(want, min(1.0, turn * delta)))
	var forward = global_transform.basis.z
	global_transform.origin = position + forward * (speed * delta)
