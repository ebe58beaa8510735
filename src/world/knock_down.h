#pragma once
// A townsperson knocked down: a ragdoll copy in their place for a few
// seconds, their cry, and the character itself switched off for a while.
namespace st {

class Engine;
class GameObject;
struct TemplateRef;

void knockDown(Engine& engine, GameObject& character, const TemplateRef& ragdoll);

}  // namespace st
