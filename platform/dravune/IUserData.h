#pragma once
// IUserData: the base of data that modules attach by name to a shared object
// (CUserDataContainer). A user casts what it gets back to its own type.
namespace tessaro {

class IUserData
{
public:
    virtual ~IUserData() = default;
};

} // namespace tessaro
