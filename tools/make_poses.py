#!/usr/bin/env python3
"""Makes the dinosaurs' pose clips, scenes/clips/<Model><Pose>.json, from the
skeletons of their models (assets/models/<Model>.json, "pivots") and the
gaits and moods below.

Legs are posed by two-bone inverse kinematics in the model's side plane, so
that a foot on the ground stays where it was put while the body passes over
it: over one walk or run pass the body moves the clip's "stride", and during
the stance part of the pass the foot moves back under the hips at exactly
that speed. Everything else (breathing, head turns, tail sway, the roar's
open jaw, flapping) is a sum of smooth waves.

    python3 tools/make_poses.py            # writes every clip
    python3 tools/make_poses.py --check    # fails when a written clip is stale
"""
import argparse
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS = os.path.join(ROOT, "assets", "models")
CLIPS = os.path.join(ROOT, "scenes", "clips")

BIPEDS = ["Trex", "Spinosaurus", "Raptor", "Parasaurolophus", "Pachycephalosaurus"]
QUADRUPEDS = ["Triceratops", "Stegosaurus", "Brachiosaurus"]

# Gaits: length (s of one pass walking on the spot), stride (m the body moves
# over one pass), duty (share of a pass each foot stands), lift (share of the
# hip height a swinging foot rises), plants (moments of the pass, 0 to 1,
# when each foot comes down: left, right; quadrupeds: left hind, left front,
# right hind, right front), bob (share of the hip height the body dips).
# The T-rex's walk plants its right foot at 0.25 and its left at 0.75 of the
# pass, where its controller's stomps sound; its pass of 1.2 s and 2.4 m is
# the park walk of 2 m/s.
GAITS = {
    "Trex": {
        "Walk": dict(length=1.2, stride=2.4, duty=0.62, lift=0.1, plants=[0.75, 0.25], bob=0.02),
        "Run": dict(length=0.9, stride=6.3, duty=0.4, lift=0.18, plants=[0.75, 0.25], bob=0.03),
    },
    "Spinosaurus": {
        "Walk": dict(length=1.5, stride=3.0, duty=0.62, lift=0.1, plants=[0.75, 0.25], bob=0.02),
        "Run": dict(length=1.0, stride=7.0, duty=0.4, lift=0.18, plants=[0.75, 0.25], bob=0.03),
    },
    "Raptor": {
        "Walk": dict(length=0.8, stride=1.0, duty=0.6, lift=0.12, plants=[0.75, 0.25], bob=0.02),
        "Run": dict(length=0.7, stride=2.8, duty=0.38, lift=0.2, plants=[0.75, 0.25], bob=0.04),
    },
    "Parasaurolophus": {
        "Walk": dict(length=1.1, stride=1.6, duty=0.62, lift=0.1, plants=[0.75, 0.25], bob=0.02),
        "Run": dict(length=0.8, stride=4.0, duty=0.4, lift=0.18, plants=[0.75, 0.25], bob=0.03),
    },
    "Pachycephalosaurus": {
        "Walk": dict(length=0.9, stride=1.0, duty=0.62, lift=0.1, plants=[0.75, 0.25], bob=0.02),
        "Run": dict(length=0.6, stride=2.4, duty=0.4, lift=0.18, plants=[0.75, 0.25], bob=0.03),
    },
    "Triceratops": {
        "Walk": dict(length=1.5, stride=1.4, duty=0.7, lift=0.08, plants=[0.0, 0.25, 0.5, 0.75], bob=0.01),
    },
    "Stegosaurus": {
        "Walk": dict(length=1.6, stride=1.3, duty=0.7, lift=0.08, plants=[0.0, 0.25, 0.5, 0.75], bob=0.01),
    },
    "Brachiosaurus": {
        "Walk": dict(length=2.4, stride=3.0, duty=0.72, lift=0.07, plants=[0.0, 0.25, 0.5, 0.75], bob=0.01),
    },
}


def load_model(name):
    with open(os.path.join(MODELS, name + ".json")) as f:
        model = json.load(f)
    pivots = {}
    for p in model["pivots"]:
        sides = [("L", 1), ("R", -1)] if p.get("mirror") else [("", 1)]
        for suffix, sign in sides:
            at = [p["at"][0] * sign, p["at"][1], p["at"][2]]
            parent = p.get("parent")
            if parent and parent + suffix in [q["name"] + ("L" if q.get("mirror") else "") for q in model["pivots"]]:
                parent = parent + suffix
            pivots[p["name"] + suffix] = dict(at=at, parent=parent)
    return model, pivots


def leg_bottom(model, upper):
    """The lowest spine point of the loft cut at `upper` (a quadruped's leg)."""
    for part in model["parts"]:
        cuts = part.get("pivot")
        if isinstance(cuts, list) and cuts[0][1] == upper:
            return part["loft"][-1][:3]
    raise KeyError(upper)


def angle(dz, dy):
    """A direction in the side plane as degrees from straight down, + forward."""
    return math.degrees(math.atan2(dz, -dy))


class Leg:
    """A two-bone leg: hip pivot, knee pivot (its child), ankle point, in the
    model's side plane (z forward, y up); `bend` +1 for a knee that points
    forward, -1 backward; `foot` the pivot under the knee kept level (or None)."""

    def __init__(self, hip, knee, ankle, bend, hip_pivot, knee_pivot, foot_pivot=None):
        self.hip, self.knee, self.ankle = hip, knee, ankle
        self.a = math.hypot(knee[2] - hip[2], knee[1] - hip[1])
        self.b = math.hypot(ankle[2] - knee[2], ankle[1] - knee[1])
        self.thigh0 = angle(knee[2] - hip[2], knee[1] - hip[1])
        self.shin0 = angle(ankle[2] - knee[2], ankle[1] - knee[1])
        self.bend = bend
        self.names = (hip_pivot, knee_pivot, foot_pivot)

    def solve(self, hip_y, target_z, target_y):
        """Pivot turns (degrees about x) putting the ankle at (target_z,
        target_y) with the hip raised by hip_y."""
        dz = target_z - self.hip[2]
        dy = target_y - (self.hip[1] + hip_y)
        d = math.hypot(dz, dy)
        d = min(max(d, abs(self.a - self.b) + 1e-3), (self.a + self.b) * 0.9995)
        theta_d = angle(dz, dy)
        cos_g = (self.a * self.a + d * d - self.b * self.b) / (2 * self.a * d)
        gamma = math.degrees(math.acos(max(-1.0, min(1.0, cos_g))))
        thigh = theta_d + self.bend * gamma
        kz = self.hip[2] + self.a * math.sin(math.radians(thigh))
        ky = self.hip[1] + hip_y - self.a * math.cos(math.radians(thigh))
        shin = angle(target_z - kz, target_y - ky)
        # A turn of +x degrees swings a hanging bone back: forward is minus.
        t_hip = -(thigh - self.thigh0)
        t_knee = -(shin - self.shin0) + (thigh - self.thigh0)
        t_foot = shin - self.shin0
        return t_hip, t_knee, t_foot

    def reach(self):
        return self.a + self.b


def smooth(u):
    return u * u * (3 - 2 * u)


def foot_path(phase, gait, hip_height):
    """The ankle's forward offset and its lift at `phase` (0 at planting)."""
    s = gait["stride"] * gait["duty"]
    if phase < gait["duty"]:
        return s / 2 - gait["stride"] * phase, 0.0, 0.0
    u = (phase - gait["duty"]) / (1 - gait["duty"])
    return -s / 2 + s * smooth(u), gait["lift"] * hip_height * math.sin(math.pi * u), u


def crouch(legs, gait):
    """How far the hips sink so that every leg reaches its farthest foot."""
    need = 0.0
    for leg in legs:
        reach = leg.reach() * 0.985
        far = gait["stride"] * gait["duty"] / 2 + abs(leg.ankle[2] - leg.hip[2])
        height = leg.hip[1] - leg.ankle[1]
        if far < reach:
            need = max(need, height - math.sqrt(reach * reach - far * far))
        else:
            need = max(need, height * 0.3)
    return max(0.0, need)


class Pose:
    """Keys of one clip: pivot -> {"rotation": [[t, x, y, z]], "position": [...]}."""

    def __init__(self, length, loop, stride=0.0):
        self.length, self.loop, self.stride = length, loop, stride
        self.pivots = {}

    def key(self, pivot, t, rotation=None, position=None):
        entry = self.pivots.setdefault(pivot, {})
        if rotation is not None:
            entry.setdefault("rotation", []).append([round(t, 4)] + [round(v, 2) for v in rotation])
        if position is not None:
            entry.setdefault("position", []).append([round(t, 4)] + [round(v, 4) for v in position])

    def text(self):
        head = {"length": self.length, "wrapMode": "Loop" if self.loop else "ClampForever"}
        if self.stride:
            head["stride"] = self.stride
        lines = ["{"]
        lines.append('  "comment": "made by tools/make_poses.py from the model\'s pivots; do not edit",')
        for k, v in head.items():
            lines.append("  %s: %s," % (json.dumps(k), json.dumps(v)))
        lines.append('  "pivots": {')
        items = []
        for name, channels in self.pivots.items():
            # Channels that never move are left out: the pivot then rests.
            kept = {}
            for channel, keys in channels.items():
                if any(abs(v) > 0.005 for key in keys for v in key[1:]):
                    kept[channel] = keys
            if kept:
                items.append("    %s: %s" % (json.dumps(name), json.dumps(kept, separators=(",", ":"))))
        lines.append(",\n".join(items))
        lines.append("  }")
        lines.append("}")
        return "\n".join(lines) + "\n"


def wave(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))


class Body:
    """One species: its skeleton and the poses it takes."""

    def __init__(self, name):
        self.name = name
        self.model, self.pivots = load_model(name)
        self.quad = name in QUADRUPEDS
        hips = self.pivots["hips"]["at"]
        self.hip_height = hips[1]
        self.legs = []
        if self.quad:
            for side, bend_f, bend_h in (("L", 1, 1), ("R", 1, 1)):
                for upper, lower, bend in (("hindLeg", "hindShin", bend_h), ("frontLeg", "frontShin", bend_f)):
                    hip = self.pivots[upper + side]["at"]
                    knee = self.pivots[lower + side]["at"]
                    bottom = leg_bottom(self.model, upper)
                    self.legs.append(Leg(hip, knee, bottom, bend, upper + side, lower + side))
        elif "thighL" in self.pivots:
            for side in "LR":
                hip = self.pivots["thigh" + side]["at"]
                knee = self.pivots["shin" + side]["at"]
                ankle = self.pivots["foot" + side]["at"]
                bend = 1 if angle(knee[2] - hip[2], knee[1] - hip[1]) > angle(ankle[2] - hip[2], ankle[1] - hip[1]) else -1
                self.legs.append(Leg(hip, knee, ankle, bend, "thigh" + side, "shin" + side, "foot" + side))

    def has(self, pivot):
        return pivot in self.pivots

    def pose_legs(self, pose, t, hip_y, feet):
        """Poses every leg for hips raised by hip_y, each ankle at feet[i] =
        (forward offset from its rest place, lift, foot tilt)."""
        for leg, (dz, lift, tilt) in zip(self.legs, feet):
            th, tk, tf = leg.solve(hip_y, leg.ankle[2] + dz, leg.ankle[1] + lift)
            pose.key(leg.names[0], t, [th, 0, 0])
            pose.key(leg.names[1], t, [tk, 0, 0])
            if leg.names[2]:
                pose.key(leg.names[2], t, [tf + tilt, 0, 0])

    def body_waves(self, pose, t, head_pitch=0.0, head_yaw=0.0, jaw=0.0, tail=0.0, neck_pitch=0.0, tail_phase=0.0,
                   tail_period=None, hip_y=0.0):
        period = tail_period or pose.length
        if self.has("tail1"):
            pose.key("tail1", t, [0, tail * wave(t, period, tail_phase), 0])
        if self.has("tail2"):
            pose.key("tail2", t, [0, 1.6 * tail * wave(t, period, tail_phase - 0.15), 0])
        if self.has("neck"):
            pose.key("neck", t, [neck_pitch, head_yaw * 0.4, 0])
        if self.has("neck2"):
            pose.key("neck2", t, [neck_pitch * 0.6, head_yaw * 0.3, 0])
        if self.has("head"):
            pose.key("head", t, [head_pitch, head_yaw * (0.6 if self.has("neck") else 1.0), 0])
        if self.has("jaw"):
            pose.key("jaw", t, [jaw, 0, 0])
        pose.key("hips", t, position=[0, hip_y, 0])

    def still_feet(self):
        return [(0.0, 0.0, 0.0)] * len(self.legs)

    # --- the poses --------------------------------------------------------

    def idle(self, length=4.0, head_down=0.0):
        pose = Pose(length, True)
        steps = int(length * 5)
        for i in range(steps + 1):
            t = length * i / steps
            breath = 0.006 * self.hip_height * wave(t, length / 2)
            look = 18 * wave(t, length) * (0.5 + 0.5 * wave(t, length, 0.25) ** 2)
            self.body_waves(pose, t, head_pitch=head_down + 3 * wave(t, length / 2, 0.1), head_yaw=look,
                            jaw=1.5 + 1.5 * wave(t, length / 2), tail=6, tail_period=length / 2,
                            neck_pitch=head_down * 0.8, hip_y=breath)
            if self.legs:
                self.pose_legs(pose, t, breath, self.still_feet())
            if self.has("armL"):
                pose.key("armL", t, [6 * wave(t, length / 2), 0, 0])
                pose.key("armR", t, [6 * wave(t, length / 2, 0.1), 0, 0])
        return pose

    def graze(self):
        pose = Pose(5.0, True)
        steps = 50
        for i in range(steps + 1):
            t = 5.0 * i / steps
            chew = 6 + 6 * wave(t, 0.8)
            down = 24 + 4 * wave(t, 5.0)
            self.body_waves(pose, t, head_pitch=down * 0.5, head_yaw=8 * wave(t, 5.0, 0.3), jaw=chew, tail=7,
                            tail_period=2.5, neck_pitch=down, hip_y=-0.02 * self.hip_height)
            if self.legs:
                self.pose_legs(pose, t, -0.02 * self.hip_height, self.still_feet())
        return pose

    def gait(self, kind):
        g = GAITS[self.name][kind]
        pose = Pose(g["length"], True, g["stride"])
        sink = crouch(self.legs, g)
        # Enough keys that a planted foot, between two of them, stays within
        # a centimetre or so of the ground.
        steps = 24
        for i in range(steps + 1):
            t = g["length"] * i / steps
            phase = i / steps
            beats = 2 if not self.quad else 4
            hip_y = -sink - g["bob"] * self.hip_height * (0.5 + 0.5 * math.cos(2 * math.pi * beats * (phase - g["plants"][0])))
            feet = []
            for leg, plant in zip(self.legs, g["plants"]):
                dz, lift, u = foot_path((phase - plant) % 1.0, g, self.hip_height)
                tilt = 15 * math.sin(math.pi * u) if u else 0.0
                feet.append((dz, lift, tilt))
            sway = 5 if kind == "Walk" else 3
            self.body_waves(pose, t, head_pitch=(-2 if kind == "Walk" else 6) + 3 * math.cos(4 * math.pi * phase),
                            head_yaw=3 * wave(t, g["length"], 0.25), jaw=2, tail=sway, tail_phase=0.1,
                            neck_pitch=0 if kind == "Walk" else 8, hip_y=hip_y)
            self.pose_legs(pose, t, hip_y, feet)
            if self.has("armL"):
                pose.key("armL", t, [12 * wave(t, g["length"], 0.5), 0, 0])
                pose.key("armR", t, [12 * wave(t, g["length"]), 0, 0])
        return pose

    def roar(self, length=3.0):
        # The voice starts with the state: the jaw is wide open within a
        # quarter second and stays open while the roar lasts.
        pose = Pose(length, False)
        steps = 30
        for i in range(steps + 1):
            t = length * i / steps
            open_ = smooth(min(1.0, t / 0.25)) * smooth(min(1.0, max(0.0, (length - 0.2 - t) / 0.5)))
            shake = 3 * wave(t, 0.35) * open_
            self.body_waves(pose, t, head_pitch=-22 * open_ + shake, head_yaw=10 * wave(t, length) * open_,
                            jaw=34 * open_, tail=4 + 6 * open_, tail_period=length / 2,
                            neck_pitch=-10 * open_, hip_y=0.0)
            if self.legs:
                self.pose_legs(pose, t, 0.0, self.still_feet())
            if self.has("armL"):
                pose.key("armL", t, [-25 * open_, 0, 0])
                pose.key("armR", t, [-25 * open_, 0, 0])
        return pose

    def attack(self, length=2.0):
        pose = Pose(length, False)
        steps = 30
        for i in range(steps + 1):
            t = length * i / steps
            lunge = smooth(min(1.0, t / 0.4)) * smooth(min(1.0, max(0.0, (length - t) / 0.6)))
            snap = max(0.0, math.sin(2 * math.pi * t / 0.5)) * lunge
            hip_y = -0.08 * self.hip_height * lunge
            self.body_waves(pose, t, head_pitch=18 * lunge, head_yaw=0, jaw=40 * snap, tail=8 * lunge,
                            tail_period=0.5, neck_pitch=12 * lunge, hip_y=hip_y)
            if self.legs:
                self.pose_legs(pose, t, hip_y, self.still_feet())
            if self.has("armL"):
                pose.key("armL", t, [-50 * lunge, 0, 0])
                pose.key("armR", t, [-50 * lunge, 0, 0])
        return pose

    def jump(self, length=1.4):
        # Crouch, spring, tuck the legs in the air, reach down to land.
        pose = Pose(length, False)
        steps = 28
        for i in range(steps + 1):
            t = length * i / steps
            u = t / length
            squat = smooth(min(1.0, u / 0.15)) * (1 - smooth(min(1.0, max(0.0, (u - 0.15) / 0.1))))
            tuck = smooth(min(1.0, max(0.0, (u - 0.2) / 0.15))) * (1 - smooth(min(1.0, max(0.0, (u - 0.7) / 0.2))))
            hip_y = -0.25 * self.hip_height * squat
            feet = [(0.15 * self.hip_height * tuck, 0.45 * self.hip_height * tuck, -20 * tuck)] * len(self.legs)
            self.body_waves(pose, t, head_pitch=-10 * tuck, jaw=20 * tuck, tail=4, tail_period=length,
                            neck_pitch=-6 * tuck, hip_y=hip_y)
            self.pose_legs(pose, t, hip_y, feet)
            if self.has("armL"):
                pose.key("armL", t, [-40 * tuck, 0, 0])
                pose.key("armR", t, [-40 * tuck, 0, 0])
        return pose

    def land(self, length=0.6, hold=False):
        pose = Pose(length, hold)
        steps = 12
        for i in range(steps + 1):
            t = length * i / steps
            u = t / length
            squat = 1.0 if hold else math.sin(math.pi * min(1.0, u * 1.2))
            hip_y = -0.22 * self.hip_height * squat
            self.body_waves(pose, t, head_pitch=8 * squat, jaw=4, tail=3, tail_period=length,
                            neck_pitch=6 * squat, hip_y=hip_y + (0.004 * self.hip_height * wave(t, length) if hold else 0))
            self.pose_legs(pose, t, hip_y, self.still_feet())
        return pose

    def sleep(self, length=4.0):
        pose = Pose(length, True)
        steps = 20
        low = -0.55 * self.hip_height
        for i in range(steps + 1):
            t = length * i / steps
            breath = 0.01 * self.hip_height * wave(t, length / 2)
            self.body_waves(pose, t, head_pitch=22, jaw=0, tail=1.5, tail_period=length, neck_pitch=18,
                            hip_y=low + breath)
            self.pose_legs(pose, t, low + breath, [(0.2 * self.hip_height, 0.0, 0.0)] * len(self.legs))
        return pose


def pteranodon():
    poses = {}

    def flap(length, amplitude, bob, legs_back=True):
        pose = Pose(length, True)
        steps = 16
        for i in range(steps + 1):
            t = length * i / steps
            w = wave(t, length)
            pose.key("wingL", t, [0, 0, amplitude * w])
            pose.key("wingR", t, [0, 0, -amplitude * w])
            tip = 0.6 * amplitude * wave(t, length, -0.12)
            pose.key("wingTipL", t, [0, 0, tip])
            pose.key("wingTipR", t, [0, 0, -tip])
            pose.key("body", t, [3 * w, 0, 0], position=[0, -bob * w, 0])
            pose.key("head", t, [-3 * w, 4 * wave(t, length * 4), 0])
            pose.key("legsL", t, [15 if legs_back else -40, 0, 0])
            pose.key("legsR", t, [15 if legs_back else -40, 0, 0])
        return pose

    poses["Fly"] = flap(0.9, 38, 0.12)
    poses["TakeOff"] = flap(0.6, 48, 0.2)
    # Gliding: wings held, tips feeling the air, a slow look round.
    glide = Pose(4.0, True)
    for i in range(41):
        t = 4.0 * i / 40
        glide.key("wingL", t, [0, 0, 4 + 3 * wave(t, 2.0)])
        glide.key("wingR", t, [0, 0, -4 - 3 * wave(t, 2.0)])
        glide.key("wingTipL", t, [0, 0, 3 * wave(t, 1.0)])
        glide.key("wingTipR", t, [0, 0, -3 * wave(t, 1.0)])
        glide.key("body", t, [2 * wave(t, 4.0), 0, 5 * wave(t, 4.0, 0.25)], position=[0, 0.05 * wave(t, 2.0), 0])
        glide.key("head", t, [0, 15 * wave(t, 4.0), 0])
        glide.key("legsL", t, [15, 0, 0])
        glide.key("legsR", t, [15, 0, 0])
    poses["Glide"] = glide
    # Perched: wings folded down along the body, head turning.
    perch = Pose(3.0, True)
    for i in range(31):
        t = 3.0 * i / 30
        perch.key("wingL", t, [0, 0, -62 + 2 * wave(t, 1.5)])
        perch.key("wingR", t, [0, 0, 62 - 2 * wave(t, 1.5)])
        perch.key("wingTipL", t, [0, 0, -70])
        perch.key("wingTipR", t, [0, 0, 70])
        perch.key("body", t, [-20, 0, 0])
        perch.key("head", t, [10 + 4 * wave(t, 1.5), 25 * wave(t, 3.0), 0])
        perch.key("legsL", t, [-70, 0, 0])
        perch.key("legsR", t, [-70, 0, 0])
    poses["Perch"] = perch
    # On its path: a few strong beats, then a long glide, over and over.
    cruise = Pose(6.3, True)
    for i in range(64):
        t = 6.3 * i / 63
        ramp_out = min(1.0, max(0.0, (2.0 - t) / 0.4))
        ramp_in = min(1.0, max(0.0, (t - 5.9) / 0.4))
        beat = smooth(max(ramp_out, ramp_in))
        w = wave(t, 0.9)
        cruise.key("wingL", t, [0, 0, 38 * beat * w + (1 - beat) * (4 + 3 * wave(t, 2.1))])
        cruise.key("wingR", t, [0, 0, -38 * beat * w - (1 - beat) * (4 + 3 * wave(t, 2.1))])
        tip = 23 * beat * wave(t, 0.9, -0.12) + (1 - beat) * 3 * wave(t, 1.05)
        cruise.key("wingTipL", t, [0, 0, tip])
        cruise.key("wingTipR", t, [0, 0, -tip])
        cruise.key("body", t, [3 * beat * w, 0, 5 * (1 - beat) * wave(t, 6.3, 0.25)], position=[0, -0.12 * beat * w, 0])
        cruise.key("head", t, [-3 * beat * w, 12 * (1 - beat) * wave(t, 6.3), 0])
        cruise.key("legsL", t, [15, 0, 0])
        cruise.key("legsR", t, [15, 0, 0])
    poses["Idle"] = cruise
    # Landing: wings spread and cupped, legs reaching forward.
    land = Pose(2.0, False)
    for i in range(21):
        t = 2.0 * i / 20
        u = smooth(min(1.0, t / 1.6))
        land.key("wingL", t, [0, 0, 20 - 12 * u + 10 * wave(t, 0.5) * (1 - u)])
        land.key("wingR", t, [0, 0, -20 + 12 * u - 10 * wave(t, 0.5) * (1 - u)])
        land.key("wingTipL", t, [0, 0, -10 * u])
        land.key("wingTipR", t, [0, 0, 10 * u])
        land.key("body", t, [-25 * u, 0, 0])
        land.key("head", t, [12 * u, 0, 0])
        land.key("legsL", t, [-60 * u, 0, 0])
        land.key("legsR", t, [-60 * u, 0, 0])
    poses["Land"] = land
    return {"Pteranodon" + k: v for k, v in poses.items()}


def all_clips():
    clips = {}
    for name in BIPEDS + QUADRUPEDS:
        b = Body(name)
        clips[name + "Idle"] = b.idle()
        clips[name + "Walk"] = b.gait("Walk")
        if "Run" in GAITS[name]:
            clips[name + "Run"] = b.gait("Run")
        clips[name + "Roar"] = b.roar()
        clips[name + "Attack"] = b.attack()
        if name in QUADRUPEDS or name in ("Parasaurolophus", "Spinosaurus"):
            clips[name + "Graze"] = b.graze()
        if name in ("Raptor", "Pachycephalosaurus"):
            clips[name + "Jump"] = b.jump()
            clips[name + "Land"] = b.land()
            clips[name + "Crouch"] = b.land(4.0, hold=True)
        else:
            # A ride's "Jump" cue on an animal too big to leap: it lunges.
            clips[name + "Jump"] = b.attack(1.8)
        if name == "Trex":
            clips[name + "Sleep"] = b.sleep()
    clips.update(pteranodon())
    return clips


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when a clip on disk differs")
    args = parser.parse_args()
    stale = []
    for name, pose in sorted(all_clips().items()):
        path = os.path.join(CLIPS, name + ".json")
        text = pose.text()
        old = open(path).read() if os.path.exists(path) else None
        if old != text:
            if args.check:
                stale.append(name)
            else:
                with open(path, "w") as f:
                    f.write(text)
    if stale:
        print("stale pose clips (run tools/make_poses.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
