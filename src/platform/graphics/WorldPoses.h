#pragma once

#include "platform/core/Transform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bc {

/// World poses of many transforms in one frame, each computed from its parent's. The chain of the
/// last lookup is kept, so lookups that follow the hierarchy (a unit's parts one after another, as
/// the renderer visits them) reuse the ancestors they share instead of walking up the whole chain
/// once per part and again for its outline. Poses are exact up to rounding.
class WorldPoses {
public:
    /// Position, rotation and scale as `Transform::Position`, `Rotation` and `LossyScale` give them.
    struct Pose {
        float point[12];  // the 3x4 map of local points to the world, by columns
        Quaternion rotation;
        Vector3 scale;
        Vector3 Position() const { return {point[9], point[10], point[11]}; }
    };

    /// A model matrix kept from an earlier frame with the transform's pose version it was made at.
    struct KeptMatrix {
        float model[16];
        uint32_t version = 0;
        bool made = false;
    };

    /// Forgets every pose: call it whenever transforms may have moved (each frame).
    void Reset() { _chain.clear(); }

    /// The world pose of `t`; valid until the next lookup.
    const Pose& Of(const Transform& t) {
        // The whole chain up to the root; the last chain holds its poses as far down as the
        // two chains agree (both are root first, one transform a level).
        _path.clear();
        for (const Transform* p = &t; p; p = p->Parent()) _path.push_back(p);
        size_t shared = 0;
        const size_t most = std::min(_chain.size(), _path.size());
        while (shared < most && _chain[shared].transform == _path[_path.size() - 1 - shared]) ++shared;
        _path.resize(_path.size() - shared);
        _chain.resize(shared);
        // Room first: each new pose is written in place, from its parent's just before it.
        _chain.reserve(shared + _path.size());
        for (size_t i = _path.size(); i-- > 0;) {
            const Transform& node = *_path[i];
            Entry& entry = _chain.emplace_back();
            entry.transform = &node;
            if (_chain.size() == 1)
                RootPose(node, entry.pose);
            else
                ChildPose(_chain[_chain.size() - 2].pose, node, entry.pose);
        }
        return _chain.back().pose;
    }

    /// The model matrix (column-major) of the transform: rotation times scale, then position.
    void ModelMatrix(const Transform& t, float out[16]) {
        const Pose& pose = Of(t);
        float r[9];
        RotationScale(pose.rotation, pose.scale, r);
        const float m[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0,
                             pose.point[9], pose.point[10], pose.point[11], 1};
        std::copy(m, m + 16, out);
    }

    /// The model matrix of `t` as `ModelMatrix` gives it, taken from `kept` while the transform's
    /// world pose has not moved since it was made there (then made again and kept).
    const float* ModelMatrix(const Transform& t, KeptMatrix& kept) {
        // Reading the world rotation brings the transform's world values up to date, so that any
        // later change to it or its parents moves its pose version.
        (void)t.Rotation();
        if (!kept.made || kept.version != t.PoseVersion()) {
            ModelMatrix(t, kept.model);
            kept.version = t.PoseVersion();
            kept.made = true;
        }
        return kept.model;
    }

private:
    struct Entry {
        const Transform* transform;
        Pose pose;
    };

    /// The columns of the rotation `q` times the scale `s` (what `q * (s.x, 0, 0)` and so on
    /// give, without rotating three vectors one by one).
    static void RotationScale(Quaternion q, Vector3 s, float out[9]) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        out[0] = (1.0f - 2.0f * (yy + zz)) * s.x;
        out[1] = 2.0f * (xy + wz) * s.x;
        out[2] = 2.0f * (xz - wy) * s.x;
        out[3] = 2.0f * (xy - wz) * s.y;
        out[4] = (1.0f - 2.0f * (xx + zz)) * s.y;
        out[5] = 2.0f * (yz + wx) * s.y;
        out[6] = 2.0f * (xz + wy) * s.z;
        out[7] = 2.0f * (yz - wx) * s.z;
        out[8] = (1.0f - 2.0f * (xx + yy)) * s.z;
    }
    static void LocalMap(const Transform& t, float out[12]) {
        RotationScale(t.LocalRotation(), t.LocalScale(), out);
        const Vector3 p = t.LocalPosition();
        out[9] = p.x;
        out[10] = p.y;
        out[11] = p.z;
    }
    // Rotations and scales are the transforms' own kept values: the same products, made once.
    static void RootPose(const Transform& t, Pose& pose) {
        LocalMap(t, pose.point);
        pose.rotation = t.Rotation();
        pose.scale = t.LossyScale();
    }
    static void ChildPose(const Pose& parent, const Transform& t, Pose& pose) {
        float local[12];
        LocalMap(t, local);
        const float* a = parent.point;
        for (int col = 0; col < 4; ++col) {
            const float* l = local + 3 * col;
            for (int row = 0; row < 3; ++row) pose.point[3 * col + row] = a[row] * l[0] + a[3 + row] * l[1] + a[6 + row] * l[2];
        }
        for (int row = 0; row < 3; ++row) pose.point[9 + row] += a[9 + row];
        pose.rotation = t.Rotation();
        pose.scale = t.LossyScale();
    }

    std::vector<Entry> _chain;  // the last lookup's chain, root first
    std::vector<const Transform*> _path;
};

}  // namespace bc
