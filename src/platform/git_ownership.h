#pragma once

#include <QString>

namespace quillory {

/// Why Git would refuse to read the repository whose work tree is `top` (real path), with its
/// git folder `gitdir` and, for a linked work tree or a submodule, the ".git" file `gitfile`
/// (empty otherwise), for its owner: empty when the current user owns them all (root reading
/// root's, or the user sudo acts for), or safe.directory in the system or global configuration
/// (or Git's own environment settings) names it or "*".
QString GitOwnershipRefusal(const QString& top, const QString& gitdir, const QString& gitfile);

} // namespace quillory
