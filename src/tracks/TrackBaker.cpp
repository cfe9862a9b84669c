// Guarantees: a lap starts at rest at the station and ends at rest exactly
// there (a closing stretch the tool adds brings the train back along a smooth
// curve and stops it), so a looping clip has no seam; the train's speed comes
// from its height by energy, less rolling friction and air drag, except where
// a drive holds it; an undriven point slower than the description's least
// speed, or any point faster than its top speed, refuses the bake. Carts
// trail the lead by their spacing along the same lap. Numbers are written
// rounded (millimetres, hundredths of a degree, milliseconds) by our own
// formatter, so the bytes depend on nothing but the description.
#include "tracks/TrackBaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"

namespace tracks {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 9.81;
constexpr double kStep = 0.05;  // metres between samples of the lap
constexpr double kMaxLapMetres = 25000.0;

double Rad(double deg) {
    return deg * kPi / 180.0;
}

// 0 at 0, 1 at 1, flat at both ends.
double Ease(double x) {
    // Callers pass ratios beyond 1, such as sigma / PitchTransition(...), and rely on the clamp to
    // hold the result at 1 once the transition is over.
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// One point of the lap.
struct Sample {
    glm::dvec3 position;
    glm::dquat rotation;
    // Not owned. It points into a segment of the description or at the Lap's own return_, so both
    // must outlive the samples. Null means the train coasts here.
    const Drive* drive = nullptr;
    int segment = -1;  // -1: the closing stretch
    // A self-banking stretch (points): its direction, how fast it turns
    // (degrees of heading per metre, positive to the right) and the most
    // roll it may take; the roll is set once the speed there is known.
    double heading = 0.0, pitch = 0.0, turnRate = 0.0, bankLimit = 0.0;
};

// Heading and pitch in degrees of a direction.
void HeadingPitch(const glm::dvec3& d, double& heading, double& pitch) {
    // Heading 0 runs along +z and 90 along +x. The direction needs a length above zero, because
    // the pitch divides by it; the clamp keeps rounding from pushing asin out of its domain.
    heading = std::atan2(d.x, d.z) * 180.0 / kPi;
    pitch = std::asin(std::clamp(d.y / glm::length(d), -1.0, 1.0)) * 180.0 / kPi;
}

// Read from the right: roll about the track's own axis first, then pitch, then heading. The pitch
// is negated because a positive turn about +x would tip +z downward, while a positive pitch here
// means climbing, as in Direction.
glm::dquat Orientation(double heading, double pitch, double roll) {
    return glm::angleAxis(Rad(heading), glm::dvec3(0, 1, 0)) *
           glm::angleAxis(Rad(-pitch), glm::dvec3(1, 0, 0)) *
           glm::angleAxis(Rad(roll), glm::dvec3(0, 0, 1));
}

glm::dvec3 Direction(double heading, double pitch) {
    return {std::sin(Rad(heading)) * std::cos(Rad(pitch)), std::sin(Rad(pitch)),
            std::cos(Rad(heading)) * std::cos(Rad(pitch))};
}

// Metres over which a pitch change of `degrees` is eased in.
double PitchTransition(double degrees, double length) {
    // 15 m per radian, at least 4 m, but not more than the segment has. A change of 30 degrees
    // takes 0.524 * 15 = 7.9 m and one of 10 degrees the minimum of 4 m. Ease is steepest at 1.5
    // times its mean, so unless the segment is too short the bend stays at a radius of 10 m or
    // more.
    return std::min(length, std::max(4.0, Rad(std::abs(degrees)) * 15.0));
}

// The roll into a turn at `x` (0..1) of a segment `length` metres long:
// eased in over its first stretch and out over its last.
double BankAt(double bank, double turn, double x, double length) {
    if (bank == 0.0 || turn == 0.0) {
        return 0.0;
    }
    // The ramp is 8 m long, or a quarter of the segment when that is shorter: 80 m gives 0.1 (8
    // m), 20 m gives 0.25 (5 m). Both ends come to a roll of 0, so banked segments join level ones
    // without a jump.
    const double ramp = std::min(0.25, 8.0 / length);
    const double in = Ease(x / ramp), out = Ease((1.0 - x) / ramp);
    // A turn to the right lowers the right side.
    return -bank * (turn > 0 ? 1.0 : -1.0) * std::min(in, out);
}

class Lap {
  public:
    explicit Lap(const TrackDescription& t) : t_(t) {
        position_ = {t.start[0], t.start[1], t.start[2]};
        heading_ = t.heading;
        for (size_t i = 0; i < t.segments.size(); ++i) {
            Add(t.segments[i], static_cast<int>(i));
        }
        Close();
    }
    const std::vector<Sample>& Samples() const { return samples_; }
    double ClosingLength() const { return closing_; }
    const glm::dvec3& OpenEnd() const { return openEnd_; }
    double OpenHeading() const { return openHeading_; }

  private:
    void Push(const Drive* drive, int segment, double heading, double pitch, double roll) {
        // The reader bounds the track's length; the legs between points segments and the
        // closing stretch are known only here.
        if (samples_.size() > static_cast<size_t>(kMaxLapMetres / kStep)) {
            throw DescriptionError("the track: the lap runs more than " +
                                   std::to_string(static_cast<int>(kMaxLapMetres)) + " m");
        }
        samples_.push_back({position_, Orientation(heading, pitch, roll), drive, segment});
    }

    void Add(const Segment& s, int index) {
        if (s.kind == Segment::Kind::Points) {
            AddPoints(s, index);
            return;
        }
        // Rounded up, so a step is never longer than kStep and the segment ends exactly at its
        // length: 10.02 m gives 201 steps of 0.04985 m.
        const int n = std::max(1, static_cast<int>(std::ceil(s.length / kStep)));
        const double ds = s.length / n;
        const double pitchIn = pitch_;
        const double headingIn = heading_;
        double lateral = 0.0;
        const Drive* drive = s.drive ? &*s.drive : nullptr;
        // Only the very first segment adds its starting point. For later ones the last sample of
        // the segment before already stands there, and a second one would make a step of zero
        // length.
        if (samples_.empty()) {
            Push(drive, index, heading_, pitch_, 0.0);
        }
        for (int k = 1; k <= n; ++k) {
            const double x = static_cast<double>(k) / n, sigma = x * s.length;
            double pitch = pitchIn, heading = headingIn, roll = 0.0;
            switch (s.kind) {
                case Segment::Kind::Straight:
                case Segment::Kind::Curve:
                case Segment::Kind::Helix:
                    pitch =
                        pitchIn + (s.pitch - pitchIn) *
                                      Ease(sigma / PitchTransition(s.pitch - pitchIn, s.length));
                    heading = headingIn + s.turn * x;
                    roll = BankAt(s.bank, s.turn, x, s.length);
                    break;
                case Segment::Kind::Hill: {
                    // The pitch follows one full sine, up in the first half and down in the
                    // second. The amplitude is chosen so that the climb comes to roughly s.height:
                    // 10 m over 100 m gives atan(0.314) = 17.4 degrees. A negative height makes a
                    // dip. The pitch brought in fades out over the first 4 m.
                    const double amplitude = std::atan(kPi * s.height / s.length) * 180.0 / kPi;
                    pitch = pitchIn * (1.0 - Ease(sigma / 4.0)) + amplitude * std::sin(2 * kPi * x);
                    break;
                }
                case Segment::Kind::Loop:
                    // An even turn of the pitch makes a circle of radius length / 2π, so 60 m
                    // gives about 9.5 m. The pitch runs on past 90 degrees on purpose: Orientation
                    // then carries the train upside down over the top without a flip of the
                    // heading.
                    pitch = pitchIn + 360.0 * x;
                    break;
                case Segment::Kind::Points:
                    break;  // AddPoints
            }
            // The point moves along the direction half way through the step.
            const double xm = (k - 0.5) / n;
            // pm and hm repeat the formulas of the switch at the middle of the step. Change a
            // shape in both places, or the train's rotation will no longer match the path it moves
            // along.
            double pm = pitch, hm = heading;
            if (s.kind == Segment::Kind::Loop) {
                pm = pitchIn + 360.0 * xm;
            } else if (s.kind == Segment::Kind::Hill) {
                const double amplitude = std::atan(kPi * s.height / s.length) * 180.0 / kPi;
                pm = pitchIn * (1.0 - Ease(xm * s.length / 4.0)) +
                     amplitude * std::sin(2 * kPi * xm);
            } else {
                pm = pitchIn +
                     (s.pitch - pitchIn) *
                         Ease(xm * s.length / PitchTransition(s.pitch - pitchIn, s.length));
                hm = headingIn + s.turn * xm;
            }
            position_ += Direction(hm, pm) * ds;
            if (s.kind == Segment::Kind::Loop && s.offset != 0.0) {
                // Sideways across the loop, so the way out clears the way in.
                const double next = s.offset * Ease(x);
                const glm::dvec3 right{std::cos(Rad(headingIn)), 0.0, -std::sin(Rad(headingIn))};
                // Only the growth since the last step is added, so the shifts add up to s.offset
                // at the end; an offset of 2 m has moved the track 1 m at the top. This makes
                // steps slightly longer than ds, which is why Run measures the distances between
                // samples itself.
                position_ += right * (next - lateral);
                lateral = next;
            }
            Push(drive, index, heading, pitch, roll);
        }
        // The next segment starts from these values. They are set from the description and not
        // from the last step, and a hill or loop hands on level track whatever its s.pitch says.
        heading_ = headingIn + s.turn;
        pitch_ = s.kind == Segment::Kind::Loop || s.kind == Segment::Kind::Hill ? 0.0 : s.pitch;
    }

    // Through the given points on cubic spans whose tangents at each point
    // lie along the chords on either side (weighted by their lengths), the
    // first one along the way the track already runs, so the track turns
    // smoothly in and out of the points wherever they lead.
    void AddPoints(const Segment& s, int index) {
        const Drive* drive = s.drive ? &*s.drive : nullptr;
        std::vector<glm::dvec3> p{position_};
        for (const Vec3& v : s.points) {
            const glm::dvec3 next{v[0], v[1], v[2]};
            // Close points would leave a chord too short to give a usable direction, and the
            // tangents below divide by chord lengths. As p begins with the current position,
            // p.size() - 1 is the zero-based index of the given point.
            if (glm::length(next - p.back()) < 0.5) {
                throw DescriptionError(s.where + ": points[" + std::to_string(p.size() - 1) +
                                       "] is less than 0.5 m from the point before it");
            }
            p.push_back(next);
        }
        const size_t m = p.size();
        std::vector<glm::dvec3> tangent(m);
        tangent[0] = Direction(heading_, pitch_);
        for (size_t i = 1; i + 1 < m; ++i) {
            const glm::dvec3 in = p[i] - p[i - 1], out = p[i + 1] - p[i];
            // Each direction is weighted by the length of the other chord, so the shorter chord
            // counts more: with 2 m in and 8 m out the incoming direction has weight 8 and the
            // outgoing one 2. The curve thus stays close to the short side.
            tangent[i] = glm::normalize(in / glm::length(in) * glm::length(out) +
                                        out / glm::length(out) * glm::length(in));
        }
        // The last tangent simply follows the last chord. It reads p[m - 2], so the segment must
        // give at least one point.
        tangent[m - 1] = glm::normalize(p[m - 1] - p[m - 2]);
        if (samples_.empty()) {
            Push(drive, index, heading_, pitch_, 0.0);
        }
        double carry = 0.0;  // metres walked since the last sample
        for (size_t i = 0; i + 1 < m; ++i) {
            const double chord = glm::length(p[i + 1] - p[i]);
            // Neighbouring spans share the tangent at their common point, so the direction has no
            // kink there. Scaling it by the chord gives the curve a speed that suits the length of
            // each span.
            const glm::dvec3 d0 = tangent[i] * chord, d1 = tangent[i + 1] * chord;
            auto at = [&](double u) {
                const double u2 = u * u, u3 = u2 * u;
                return (2 * u3 - 3 * u2 + 1) * p[i] + (u3 - 2 * u2 + u) * d0 +
                       (-2 * u3 + 3 * u2) * p[i + 1] + (u3 - u2) * d1;
            };
            auto velocity = [&](double u) {
                const double u2 = u * u;
                return (6 * u2 - 6 * u) * p[i] + (3 * u2 - 4 * u + 1) * d0 +
                       (-6 * u2 + 6 * u) * p[i + 1] + (3 * u2 - 2 * u) * d1;
            };
            auto acceleration = [&](double u) {
                return (12 * u - 6) * p[i] + (6 * u - 4) * d0 + (-12 * u + 6) * p[i + 1] +
                       (6 * u - 2) * d1;
            };
            // About eight fine steps for each sample, so the walked length is close to the true
            // arc length and a sample overshoots kStep by little: a chord of 10 m is walked in
            // about 1600 steps.
            const int fine = std::max(100, static_cast<int>(chord / kStep) * 8);
            glm::dvec3 last = p[i];
            for (int k = 1; k <= fine; ++k) {
                const double u = static_cast<double>(k) / fine;
                const glm::dvec3 here = at(u);
                carry += glm::length(here - last);
                last = here;
                // A sample is kept once kStep metres are walked. carry lives outside the span
                // loop, so the spacing runs on across the given points; the end of the last span
                // is kept in any case, even after a shorter step.
                if (carry < kStep && !(i + 2 == m && k == fine)) {
                    continue;
                }
                carry = 0.0;
                position_ = here;
                const glm::dvec3 v = velocity(u), a = acceleration(u);
                double heading, pitch;
                HeadingPitch(v, heading, pitch);
                const double flat = v.x * v.x + v.z * v.z;
                // The derivative of atan2(v.x, v.z) by the curve's parameter, divided by the
                // length of v to make it a rate per metre of track. On a vertical stretch the
                // heading has no meaning and the rate is taken as 0.
                const double turnRate =
                    flat > 1e-12 ? (v.z * a.x - v.x * a.z) / flat / glm::length(v) * 180.0 / kPi
                                 : 0.0;
                // The roll stays 0 for now, as it depends on the speed, which Run finds only after
                // the lap is laid out. Bank later rebuilds the rotation from the heading and pitch
                // kept here.
                Push(drive, index, heading, pitch, 0.0);
                Sample& sample = samples_.back();
                sample.heading = heading;
                sample.pitch = pitch;
                sample.turnRate = turnRate;
                sample.bankLimit = s.bank;
            }
        }
        // Puts the end exactly on the given point, so no rounding is carried into the next
        // segment.
        position_ = p.back();
        samples_.back().position = position_;
        HeadingPitch(tangent[m - 1], heading_, pitch_);
    }

    // A cubic from where the last segment ended to the station start, leaving
    // and arriving along the track's own directions.
    void Close() {
        // Kept before the cursor moves on, so the report can tell where the described segments
        // themselves end.
        openEnd_ = position_;
        openHeading_ = heading_;
        const glm::dvec3 from = position_;
        const glm::dvec3 to{t_.start[0], t_.start[1], t_.start[2]};
        const double chord = glm::length(to - from);
        // The closing stretch is driven like a station: Run brings the train to returnSpeed at 2
        // m/s² from either side, until the final stop takes over.
        return_.kind = Drive::Kind::Station;
        return_.speed = t_.returnSpeed;
        return_.accel = 2.0;
        // The segments already end at the start, so there is nothing to close and closing_ stays
        // 0. BakeTrack then refuses any stop length above 0.
        if (chord < 1e-6) {
            return;
        }
        const glm::dvec3 d0 = Direction(heading_, pitch_) * chord;
        // Arrives level and along the starting heading, the pose in which the first sample stands.
        const glm::dvec3 d1 = Direction(t_.heading, 0.0) * chord;
        auto at = [&](double u) {
            const double u2 = u * u, u3 = u2 * u;
            return (2 * u3 - 3 * u2 + 1) * from + (u3 - 2 * u2 + u) * d0 + (-2 * u3 + 3 * u2) * to +
                   (u3 - u2) * d1;
        };
        // Fine steps of the curve's parameter, then samples every kStep metres.
        const int fine = std::max(200, static_cast<int>(chord / kStep) * 8);
        std::vector<glm::dvec3> points;
        // along[i] is the length of the curve up to points[i]. Equal steps of the parameter are
        // not equal distances, so the samples below look up their place in this table.
        std::vector<double> along{0.0};
        points.push_back(from);
        for (int i = 1; i <= fine; ++i) {
            points.push_back(at(static_cast<double>(i) / fine));
            along.push_back(along.back() + glm::length(points.back() - points[points.size() - 2]));
        }
        closing_ = along.back();
        const int n = std::max(1, static_cast<int>(std::ceil(closing_ / kStep)));
        size_t j = 0;
        for (int k = 1; k <= n; ++k) {
            const double want = closing_ * k / n;
            // want only grows, so j moves forward and the table is walked once. The bound keeps j
            // + 1 a valid index for the last sample, where rounding could otherwise run past the
            // end.
            while (j + 1 < along.size() - 1 && along[j + 1] < want) {
                ++j;
            }
            const double span = along[j + 1] - along[j];
            const double f = span > 0 ? (want - along[j]) / span : 0.0;
            position_ = glm::mix(points[j], points[j + 1], f);
            const glm::dvec3 tangent = points[j + 1] - points[j];
            const double heading = std::atan2(tangent.x, tangent.z) * 180.0 / kPi;
            const double pitch =
                std::asin(std::clamp(tangent.y / glm::length(tangent), -1.0, 1.0)) * 180.0 / kPi;
            Push(&return_, -1, heading, pitch, 0.0);
        }
        // The last sample gets the start's exact position and level pose, free of the rounding and
        // the chord direction of the fine steps.
        position_ = to;
        samples_.back().position = to;
        samples_.back().rotation = Orientation(t_.heading, 0.0, 0.0);
    }

    const TrackDescription& t_;
    std::vector<Sample> samples_;
    // The end of the track built so far, from which the next segment starts.
    glm::dvec3 position_{0.0};
    double heading_ = 0.0, pitch_ = 0.0;
    double closing_ = 0.0;
    glm::dvec3 openEnd_{0.0};
    double openHeading_ = 0.0;
    Drive return_;
};

std::string Where(const TrackDescription& t, int segment) {
    return segment < 0 ? std::string("the closing stretch") : t.segments[size_t(segment)].where;
}

// Speeds along the lap, and the time at each sample.
void Run(const TrackDescription& t, const std::vector<Sample>& samples, double stopFrom,
         std::vector<double>& distance, std::vector<double>& speed, std::vector<double>& time) {
    // Works in three passes: speeds forward from sample to sample, then the final stop, then the
    // times. speed[0] stays 0, the train's rest in the station. Squared speeds are used because a
    // steady acceleration changes v² evenly with distance: v² = v0² + 2 a ds.
    const size_t n = samples.size();
    distance.assign(n, 0.0);
    speed.assign(n, 0.0);
    time.assign(n, 0.0);
    double stopEntry = -1.0;
    for (size_t i = 1; i < n; ++i) {
        const double ds = glm::length(samples[i].position - samples[i - 1].position);
        distance[i] = distance[i - 1] + ds;
        const double v = speed[i - 1];
        double v2;
        const Drive* drive = samples[i].drive;
        if (distance[i] >= stopFrom) {
            // The last metres before the start: brought evenly to rest.
            if (stopEntry < 0) {
                // Remembers v² at the first sample inside the stop. The samples after it see a
                // speed of 0 until the second pass fills them in, so it must be taken just once.
                stopEntry = v * v;
            }
            v2 = 0.0;  // set below, once the lap's whole length is known
        } else if (drive) {
            // Gravity and losses play no part while a drive brings the train to its speed. With an
            // accel of 2 and a step of 0.05 m, v² grows by 0.2, so the first step from rest
            // reaches 0.45 m/s; the min and max keep a step from passing the target.
            const double target2 = drive->speed * drive->speed;
            const double step = 2.0 * drive->accel * ds;
            if (v * v < target2) {
                v2 = std::min(target2, v * v + step);
            } else if (drive->kind == Drive::Kind::Launch) {
                // A launch only pushes. A train already faster than its target coasts through it,
                // where other drives would brake.
                v2 = v * v - 2.0 * kGravity * (samples[i].position.y - samples[i - 1].position.y) -
                     2.0 * (t.friction * kGravity + t.drag * v * v) * ds;
            } else {
                v2 = std::max(target2, v * v - step);
            }
        } else {
            // A metre of height is worth 2 g = 19.62 in v². Dropping 10 m from 2 m/s gives 4 +
            // 196.2 = 200.2, or 14.1 m/s before losses. Friction takes the same from every metre
            // of track whatever the slope; drag grows with v².
            v2 = v * v - 2.0 * kGravity * (samples[i].position.y - samples[i - 1].position.y) -
                 2.0 * (t.friction * kGravity + t.drag * v * v) * ds;
            if (v2 < t.minSpeed * t.minSpeed) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "the train stalls %.1f m into the lap (%.2f m/s, below minSpeed "
                              "%.2f): raise the lift or lower what follows",
                              distance[i], std::sqrt(std::max(0.0, v2)), t.minSpeed);
                throw DescriptionError(Where(t, samples[i].segment) + ": " + text);
            }
        }
        speed[i] = std::sqrt(std::max(0.0, v2));
        if (speed[i] > t.maxSpeed + 1e-9) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "the train reaches %.2f m/s %.1f m into the lap, above maxSpeed %.2f",
                          speed[i], distance[i], t.maxSpeed);
            throw DescriptionError(Where(t, samples[i].segment) + ": " + text);
        }
    }
    // The stop: v² falls linearly to 0 at the start, a steady braking.
    const double total = distance.back();
    for (size_t i = 1; i < n; ++i) {
        if (distance[i] >= stopFrom && stopEntry >= 0) {
            // The share falls from about 1 to 0 at the end of the lap. Entering a 10 m stop at 4
            // m/s, the train still has v² = 16 * 0.5 = 8 half way, which is 2.8 m/s.
            const double share = (total - distance[i]) / std::max(1e-9, total - stopFrom);
            speed[i] = std::sqrt(std::max(0.0, stopEntry * share));
        }
    }
    for (size_t i = 1; i < n; ++i) {
        const double ds = distance[i] - distance[i - 1];
        const double mean = 0.5 * (speed[i] + speed[i - 1]);
        // Two samples at rest in a row would make the time infinite. A single one is fine, as at
        // the start and the end of the lap.
        if (mean <= 1e-9) {
            throw DescriptionError(Where(t, samples[i].segment) +
                                   ": the train stands still here (give the segment a drive)");
        }
        // Under steady acceleration the mean of both speeds gives the exact time: 0.05 m from rest
        // to 0.447 m/s takes 0.05 / 0.2236 = 0.22 s.
        time[i] = time[i - 1] + ds / mean;
    }
}

// Self-banking stretches roll as far as the train's speed and the turn ask
// (no sideways push at that speed: tan(roll) = v² κ / g), within their limit,
// averaged over a few metres so the roll never snaps; the roll fades out
// toward stretches that are not self-banking.
std::vector<Sample> Bank(const std::vector<Sample>& samples, const std::vector<double>& speed) {
    std::vector<Sample> out = samples;
    const size_t n = samples.size();
    std::vector<double> wanted(n, 0.0);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const Sample& s = samples[i];
        if (s.bankLimit <= 0.0) {
            continue;
        }
        any = true;
        // At 10 m/s on a radius of 20 m this is 100 * 0.05 / 9.81 = 0.51, a roll of 27 degrees,
        // cut to the limit if that is smaller. The sign is turned below, so a right turn lowers
        // the right side as in BankAt.
        const double lateral = speed[i] * speed[i] * Rad(s.turnRate) / kGravity;
        wanted[i] = -std::clamp(std::atan(lateral) * 180.0 / kPi, -s.bankLimit, s.bankLimit);
    }
    if (!any) {
        return out;
    }
    constexpr int kHalfWindow = 80;  // samples each side: 4 m
    // prefix[i] is the sum of the first i values, so any window's sum is one subtraction instead
    // of 161 additions.
    std::vector<double> prefix(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i) {
        prefix[i + 1] = prefix[i] + wanted[i];
    }
    for (size_t i = 0; i < n; ++i) {
        if (samples[i].bankLimit <= 0.0) {
            continue;
        }
        // The comparison comes before the subtraction because i is unsigned and would wrap below
        // 0.
        const size_t lo = i >= kHalfWindow ? i - kHalfWindow : 0;
        const size_t hi = std::min(n, i + kHalfWindow + 1);
        // The divisor stays 161 even where the window is cut off at an end of the lap, so missing
        // neighbours count as level, just like samples without a limit, whose wanted roll is 0.
        const double roll = (prefix[hi] - prefix[lo]) / static_cast<double>(2 * kHalfWindow + 1);
        out[i].rotation = Orientation(samples[i].heading, samples[i].pitch, roll);
    }
    return out;
}

// Our own number text: fixed decimals with trailing zeros cut (one kept).
void AppendNumber(std::string& out, double value, int decimals) {
    char text[48];
    const double scale = std::pow(10.0, decimals);
    // With 3 decimals 1.5 is first printed as "1.500" and cut to "1.5", and 2 becomes "2.0".
    // decimals must be at least 1: without a point in the text the loop would cut the zeros of a
    // whole number such as 100.
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0.0) {
        rounded = 0.0;  // no "-0"
    }
    std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
    std::string s = text;
    while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') {
        s.pop_back();
    }
    out += s;
}

// One line of a channel: a time in seconds with either a position or three Euler angles.
struct Key {
    double time;
    glm::dvec3 value;
};

// Writes the clip's JSON by hand in a fixed order. A channel without keys is left out entirely, so
// a machine clip that only rotates carries no position.
std::string ClipText(double length, const std::string& wrap, const std::vector<Key>& position,
                     const std::vector<Key>& rotation) {
    std::string out = "{\n  \"length\": ";
    AppendNumber(out, length, 3);
    out += ",\n  \"wrapMode\": \"" + wrap + "\"";
    auto channel = [&](const char* name, const std::vector<Key>& keys, int decimals) {
        if (keys.empty()) {
            return;
        }
        out += ",\n  \"";
        out += name;
        out += "\": [\n";
        for (size_t i = 0; i < keys.size(); ++i) {
            out += "    [";
            AppendNumber(out, keys[i].time, 3);
            for (int c = 0; c < 3; ++c) {
                out += ", ";
                AppendNumber(out, keys[i].value[c], decimals);
            }
            out += i + 1 < keys.size() ? "],\n" : "]\n";
        }
        out += "  ]";
    };
    channel("position", position, 3);
    channel("rotation", rotation, 2);
    out += "\n}\n";
    return out;
}

glm::dvec3 Euler(const glm::dquat& q) {
    // Normalised first, since products and blends of quaternions drift from unit length.
    const glm::vec3 e = platform::QuatToEuler(glm::quat(glm::normalize(q)));
    return {e.x, e.y, e.z};
}

// Times of the keys: every `step` seconds, and the end.
std::vector<double> KeyTimes(double length, double step) {
    std::vector<double> times;
    // The small addition saves a key lost to rounding: 0.3 / 0.1 comes out just below 3 and would
    // be floored to 2. A length of 1 with a step of 0.3 gives 0, 0.3, 0.6, 0.9 and then the end,
    // 1.
    const int n = static_cast<int>(std::floor(length / step + 1e-9));
    for (int k = 0; k <= n; ++k) {
        times.push_back(k * step);
    }
    // An end within a millisecond of the last key gets no key of its own, as times are written in
    // whole milliseconds.
    if (length - times.back() > 1e-3) {
        times.push_back(length);
    }
    return times;
}

}  // namespace

// Lays out the lap, runs the train over it, adds the self-banking roll and then reads each cart's
// pose at the key times. The order matters: the roll needs the speeds, and the speeds need the
// finished path. A null report is allowed.
std::vector<BakedClip> BakeTrack(const TrackDescription& t, TrackReport* report) {
    if (!t.segments.front().drive) {
        throw DescriptionError(t.segments.front().where +
                               ": the first segment is the station and needs a drive");
    }
    Lap lap(t);
    const auto& samples = lap.Samples();
    std::vector<double> distance, speed, time;
    // The stop's length is measured back from the end of the lap.
    double total = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) {
        total += glm::length(samples[i].position - samples[i - 1].position);
    }
    // The stop must fit into the closing stretch, because Run lets it override whatever drive the
    // samples have and it would otherwise reach into a described segment.
    if (lap.ClosingLength() < t.stopLength) {
        throw DescriptionError("track.stopLength: the closing stretch back to the station is " +
                               std::to_string(lap.ClosingLength()) +
                               " m, shorter than the stop; end the segments further away");
    }
    Run(t, samples, total - t.stopLength, distance, speed, time);
    const std::vector<Sample> banked = Bank(samples, speed);
    // Rounded as it will be written, so the clip's length and its last key show the same time.
    const double lapTime = std::round(time.back() * 1000.0) / 1000.0;

    if (report) {
        report->lapLength = distance.back();
        report->lapTime = lapTime;
        report->topSpeed = *std::max_element(speed.begin(), speed.end());
        // -1 stands for a lap on which every sample after the first is driven.
        report->slowestFree = -1.0;
        for (size_t i = 1; i < samples.size(); ++i) {
            if (!samples[i].drive &&
                (report->slowestFree < 0.0 || speed[i] < report->slowestFree)) {
                report->slowestFree = speed[i];
            }
        }
        report->closingLength = lap.ClosingLength();
        report->openEnd = {lap.OpenEnd().x, lap.OpenEnd().y, lap.OpenEnd().z};
        // Brings the heading into 0 to 360 for any value from -720 up: -90 becomes 630 and then
        // 270.
        report->openHeading = std::fmod(lap.OpenHeading() + 720.0, 360.0);
        report->distance = distance;
        report->speed = speed;
        report->driven.clear();
        report->height.clear();
        for (const Sample& s : samples) {
            report->driven.push_back(s.drive != nullptr);
            report->height.push_back(s.position.y);
        }
    }

    // The lead's distance at a time, then any cart's pose at a distance.
    auto distanceAt = [&](double when) {
        auto it = std::upper_bound(time.begin(), time.end(), when);
        if (it == time.begin()) {
            return 0.0;
        }
        // Reached at the last key, and also when rounding to milliseconds has put lapTime just
        // past the last sample's time.
        if (it == time.end()) {
            return distance.back();
        }
        const size_t i = static_cast<size_t>(it - time.begin()) - 1;
        const double f = (when - time[i]) / std::max(1e-12, time[i + 1] - time[i]);
        return distance[i] + f * (distance[i + 1] - distance[i]);
    };
    auto poseAt = [&](double along, glm::dvec3& position, glm::dquat& rotation) {
        // Carts behind the lead start with a negative distance, and fmod would keep the sign. On a
        // lap of 100 m, -3 becomes 197 and then 97, on the closing stretch behind the station.
        // This holds while a cart trails by no more than two laps.
        along = std::fmod(along + 2.0 * total, total);
        auto it = std::upper_bound(distance.begin(), distance.end(), along);
        size_t i = it == distance.begin() ? 0 : static_cast<size_t>(it - distance.begin()) - 1;
        // Leaves room for i + 1, also when the distance falls on the very last sample.
        i = std::min(i, samples.size() - 2);
        const double f = std::clamp(
            (along - distance[i]) / std::max(1e-12, distance[i + 1] - distance[i]), 0.0, 1.0);
        position = glm::mix(samples[i].position, samples[i + 1].position, f);
        // Rotations come from the banked copy and positions from the original; Bank keeps the
        // order and number of samples, so one index fits both.
        rotation = glm::slerp(banked[i].rotation, banked[i + 1].rotation, f);
    };

    const std::vector<double> keyTimes = KeyTimes(lapTime, t.keyStep);
    std::vector<BakedClip> clips;
    for (int cart = 0; cart < t.carts; ++cart) {
        std::vector<Key> position, rotation;
        for (double when : keyTimes) {
            glm::dvec3 p;
            glm::dquat q;
            // The spacing is taken off the distance and not the time, so carts stay equally far
            // apart along the track at any speed.
            poseAt(distanceAt(when) - cart * t.cartSpacing, p, q);
            position.push_back({when, p});
            rotation.push_back({when, Euler(q)});
        }
        // The lead's clip has the plain name and the others count from 2: "Train", "Train2",
        // "Train3".
        const std::string name = t.clip + (cart == 0 ? "" : std::to_string(cart + 1));
        clips.push_back({name, ClipText(lapTime, t.wrapMode, position, rotation)});
    }
    return clips;
}

namespace {

// The value of a rotation channel at `when`: angle in degrees.
double AngleAt(const RotationChannel& c, double when) {
    // angle, rate and start describe the beginning of the current phase, and each finished phase
    // moves them on. The angle is not wrapped at 360, so it counts full turns.
    double angle = c.start, rate = 0.0, start = 0.0;
    for (const Phase& p : c.phases) {
        const double local = std::clamp(when - start, 0.0, p.duration);
        if (p.rate) {
            const double r1 = *p.rate;
            if (when - start < p.duration) {
                // The rate changes evenly from its old value to r1. From 0 to 90 degrees per
                // second in 4 s, the angle after 2 s is 90 * 4 / 8 = 45, and the phase ends at
                // 180.
                return angle + rate * local + (r1 - rate) * local * local / (2.0 * p.duration);
            }
            angle += (rate + r1) * 0.5 * p.duration;
            rate = r1;
        } else if (p.angle || p.rest) {
            // A rest phase starts from a standstill, so a rate phase before
            // it should end at 0.
            const double target = p.angle ? *p.angle : 360.0 * std::round(angle / 360.0);
            if (when - start < p.duration) {
                return angle + (target - angle) * Ease(local / p.duration);
            }
            angle = target;
            rate = 0.0;
        } else {
            // A phase with none of these values keeps turning at the rate it was given, which
            // after an angle or rest phase means standing still.
            if (when - start < p.duration) {
                return angle + rate * local;
            }
            angle += rate * p.duration;
        }
        start += p.duration;
    }
    return angle;
}

glm::dvec3 PositionAt(const MachineClip& c, double when) {
    glm::dvec3 at{c.origin[0], c.origin[1], c.origin[2]};
    double start = 0.0;
    for (const Phase& p : c.position) {
        if (p.position) {
            const glm::dvec3 to{(*p.position)[0], (*p.position)[1], (*p.position)[2]};
            // A phase of no duration fails this test and is applied at once, so the division is
            // never by 0. A phase without a position is a pause.
            if (when - start < p.duration) {
                return at + (to - at) * Ease((when - start) / p.duration);
            }
            at = to;
        } else if (when - start < p.duration) {
            return at;
        }
        start += p.duration;
    }
    return at;
}

double Total(const std::vector<Phase>& phases) {
    double total = 0.0;
    for (const Phase& p : phases) {
        total += p.duration;
    }
    return total;
}

}  // namespace

std::vector<BakedClip> BakeMachine(const MachineDescription& machine) {
    std::vector<BakedClip> clips;
    for (const MachineClip& c : machine.clips) {
        double length = Total(c.position);
        for (const RotationChannel& r : c.rotations) {
            // The clip lasts as long as its longest channel; shorter ones hold their last value
            // until the end.
            length = std::max(length, Total(r.phases));
        }
        length = std::round(length * 1000.0) / 1000.0;
        std::vector<Key> position, rotation;
        glm::dquat previous(1, 0, 0, 0);
        for (double when : KeyTimes(length, c.keyStep)) {
            if (!c.position.empty()) {
                position.push_back({when, PositionAt(c, when)});
            }
            if (!c.rotations.empty()) {
                glm::dquat q(1, 0, 0, 0);
                for (const RotationChannel& r : c.rotations) {
                    // Later channels turn about axes already carried round by the earlier ones, so
                    // the order in the description matters. The axes must have unit length.
                    q = q * glm::angleAxis(Rad(AngleAt(r, when)),
                                           glm::dvec3(r.axis[0], r.axis[1], r.axis[2]));
                }
                // The shortest turn between the two keys, from 0 to 180 degrees. The sign of the
                // dot product is dropped because q and -q are the same rotation, and the min keeps
                // rounding from taking acos out of its domain.
                const double turned =
                    2.0 * std::acos(std::min(1.0, std::abs(glm::dot(previous, q)))) * 180.0 / kPi;
                // The first key is exempt, as previous is then only the identity and not a key.
                if (!rotation.empty() && turned > 120.0) {
                    throw DescriptionError(c.name + ": the part turns " + std::to_string(turned) +
                                           " degrees between two keys; make keyStep smaller");
                }
                previous = q;
                rotation.push_back({when, Euler(q)});
            }
        }
        clips.push_back({c.name, ClipText(length, c.wrapMode, position, rotation)});
    }
    return clips;
}

// The track's clips come first, then the machine's. The report is filled only when there is a
// track, and a DescriptionError from either part passes through, so no clips are returned.
std::vector<BakedClip> Bake(const Description& description, TrackReport* report) {
    std::vector<BakedClip> clips;
    if (description.track) {
        clips = BakeTrack(*description.track, report);
    }
    if (description.machine) {
        for (auto& clip : BakeMachine(*description.machine)) {
            clips.push_back(std::move(clip));
        }
    }
    return clips;
}

}  // namespace tracks
