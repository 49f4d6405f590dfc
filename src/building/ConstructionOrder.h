#pragma once

#include "platform/core/Singleton.h"

#include <vector>

namespace bc {

class ConstructionManager;
class IConstructable;

/// The home land's building order: exactly the first unbuilt site of the list is open, and
/// building it opens the next unbuilt one.
class ConstructionOrder : public Singleton<ConstructionOrder> {
public:
    void SetConstructionManagers(std::vector<ConstructionManager*> sites) { _constructionManagers = std::move(sites); }
    const std::vector<ConstructionManager*>& ConstructionManagers() const { return _constructionManagers; }

    /// A site reports that it is being built: the next unbuilt site after it opens. A site not
    /// in the list opens nothing.
    void ConstructionAlert(ConstructionManager& manager);

    /// The first site not built yet, or null when all are.
    ConstructionManager* OpenSite() const;

    void Start() override;

private:
    std::vector<ConstructionManager*> _constructionManagers;
    std::vector<IConstructable*> _constructables;
};

}  // namespace bc
