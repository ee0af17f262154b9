#pragma once
// Social: the social service. The game only initialises it; nothing else is asked of it.

namespace Engine {

class Social {
public:
    void Initialize();
    bool IsInitialized() const { return initialized; }

private:
    bool initialized = false;
};

}  // namespace Engine
