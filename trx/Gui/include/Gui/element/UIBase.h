// UIBase: the root of every element class of the game UI. It reads itself
// from an XML element: its id, its attributes (with "call" applying
// defines), its sub-nodes; unknown attributes and nodes are reported with
// the path at which they stand. Loading is ParseWithId, SetDefaults, OnLoad.
// Main thread only.
#pragma once

#include "Gui/element/NodePath.h"
#include "Gui/element/UIEvent.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/text/BLString.h"

class XmlElement;
class UIElement;
class UISelectable;
class UISensitiveArea;
class UIPage;
class UIDefine;
class UIStyleSheet;
class UIGeneralButton;

class UIBase : public UIEventReceiver, public RegisteredObject {
 public:
  // Levels of nested reading (sub-nodes, children, "if" blocks, included
  // style sheets, defines calling defines) past which an element fails
  // with "?%s '%s': Nesting too deep".
  static constexpr int kMaxNesting = 64;

  UIBase() = default;
  ~UIBase() override;
  UIBase(const UIBase&) = delete;
  UIBase& operator=(const UIBase&) = delete;

  bool HandleEvent(const UIEvent& event) override;

  // Offered first every action while the element has the focus.
  virtual bool HandleFocusedEvent(const UIEvent& event);
  // name and value as the XML holds them; names compare without case.
  virtual bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value);
  // Every attribute in document order; stops at the first false.
  virtual bool ProcessAttributes(NodePath& path, const XmlElement* element);
  // Whether the sub-node at the end of the path is accepted: reported as
  // invalid here.
  virtual bool CheckSubNode(NodePath& path);
  virtual bool ProcessSubElement(NodePath& path, const XmlElement* node);
  // Every child element in document order; stops at the first false.
  virtual bool ProcessSubElements(NodePath& path, const XmlElement* element);
  // The attributes, then (when they succeeded) the sub-elements.
  virtual bool Parse(NodePath& path, const XmlElement* element);
  // Reads the id (required unless this is a style sheet), then Parse.
  virtual bool ParseWithId(const XmlElement* element);
  virtual bool OnLoad();
  virtual const char* GetClassName() const;

  virtual bool IsElement() const;
  virtual UIElement* AsElement();
  virtual const UIElement* AsElement() const;
  virtual bool IsSelectable() const;
  virtual UISelectable* AsSelectable();
  virtual const UISelectable* AsSelectable() const;
  virtual bool IsSensitiveArea() const;
  virtual UISensitiveArea* AsSensitiveArea();
  virtual const UISensitiveArea* AsSensitiveArea() const;
  virtual bool IsPage() const;
  virtual UIPage* AsPage();
  virtual const UIPage* AsPage() const;
  virtual bool IsDefine() const;
  virtual UIDefine* AsDefine();
  virtual const UIDefine* AsDefine() const;
  virtual bool IsStyleSheet() const;
  virtual UIStyleSheet* AsStyleSheet();
  virtual const UIStyleSheet* AsStyleSheet() const;
  virtual bool IsGeneralButton() const;
  virtual UIGeneralButton* AsGeneralButton();
  virtual const UIGeneralButton* AsGeneralButton() const;

  // After parsing; true here.
  virtual bool SetDefaults();
  // Per frame.
  virtual void Update();
  // Empties the id.
  virtual void Clear();
  // This element when its id equals id without regard to case, else null.
  virtual UIBase* FindById(const char* id);
  // Null here.
  virtual UIDefine* FindDefine(const char* name, bool searchParents);

  // ParseWithId, SetDefaults, OnLoad; the first false is the result.
  bool Load(const XmlElement* element);

  const BLString& GetId() const { return m_id; }
  void SetId(const char* id) { m_id = id; }

  // "true", "yes", "on", "1" and "false", "no", "off", "0" without case;
  // anything else "!Invalid boolean value '%s'" and false.
  static bool ParseBool(const char16_t* value);
  // The C library's reading of a number (leading blanks, the longest
  // number prefix); text that is no number gives 0.
  static float ParseFloat(const char16_t* value);
  // The leading decimal number, else 0.
  static int ParseInt(const char16_t* value);
  // "min"/"left"/"top" 0, "center"/"middle" 1, "max"/"right"/"bottom" 2,
  // "fit" 3; other text 1.
  static int ParseAlign(const char16_t* value);
  // "min", "center", "max", "fit", other "?".
  static const char* AlignName(int align);

 protected:
  // Counts one level of nested reading for as long as it lives; Entered()
  // is false (and the element's line logged) past kMaxNesting.
  class NestingScope {
   public:
    explicit NestingScope(const UIBase& element);
    ~NestingScope();
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    bool Entered() const { return m_entered; }

   private:
    bool m_entered;
  };
  // Logs "Context:", one line per path entry (all, or all but the last),
  // "--------".
  static void LogContext(const NodePath& path, bool withLast);

 private:
  bool ApplyCall(NodePath& path, const char16_t* value);

  BLString m_id;
};
