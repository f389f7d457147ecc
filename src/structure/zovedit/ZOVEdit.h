#pragma once

#include "common/FontTable.h"
#include "common/ProjectFolder.h"
#include "structure/zovedit/ZOVEditCommands.h"
#include "structure/zovedit/ZOVEditLink.h"

#include <QHash>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QStackedWidget;
class QToolBar;
class QWebEngineView;
class QWebChannel;

namespace vcm {

class ClassDHTML;
class ZOVEditBridge;

// The HTML block editor: edits the body HTML of one content block on a web engine surface,
// with the site's styles, a class list, two toolbars and a source view. One surface per
// control, reused for every block.
class ZOVEdit : public QWidget
{
    Q_OBJECT
public:
    // Reads font.kiv of `folder` once; styles.css is read for every document.
    explicit ZOVEdit(QWidget *parent = nullptr);
    explicit ZOVEdit(const ProjectFolder &folder, QWidget *parent = nullptr);
    ~ZOVEdit() override;

    // Loads a block: an empty text gives an empty paragraph of the default style.
    void setTextHTML(const QString &body);
    // The block's HTML. A block that was not changed since it was set comes back exactly
    // as it was set, also while its document still loads or after the surface failed;
    // a changed one is read from the surface (or its last known body when the surface
    // cannot answer). Edits in an open source view are taken over first.
    QString TextHTML();
    // Loads a document with that body without making it the block's stored text.
    void NewDocument(const QString &body);

    // The current document is loaded and takes input.
    bool isReady() const { return m_ready; }
    // The body was changed since the block was set.
    bool isModified() const { return m_modified; }

    int QueryStatus(int command) const;
    void ExecCommand(int command);
    // The class at the caret, as last reported by the surface.
    QString GetCurrentClass() const;
    static bool IsInlineSelection(const QString &html);
    // 0 no link possible, 1 new link over the selection, 2 the caret lies in a link.
    int GetLinkMode() const;
    void InsertLink();
    void PastePlainText();
    void subClass_Shortcut(int code, bool *passOn);

    const QList<Schriftstil> &styleTable() const { return m_rows; }
    const QString &fontRules() const { return m_fontRules; }
    bool fontsLoaded() const { return m_fontsOk; }
    bool codeView() const { return m_codeView; }
    bool markerPending() const { return m_markerPending; }
    ClassDHTML *subClass() const { return m_subClass; }
    QWebEngineView *surface() const { return m_view; }
    // The surface's last reported selection and command states.
    const QVariantMap &surfaceState() const { return m_state; }

    // Puts the keyboard focus into the editing surface.
    void focusEditor();

    // Runs script in the editor's own script world of the current document and waits for
    // its result (no user input is processed meanwhile). No value on time-out or failure.
    std::optional<QVariant> evaluate(const QString &script, int timeoutMs = 2000);

    // Quotes a text as a script string literal.
    static QString jsString(const QString &text);

signals:
    // The surface has a new document that takes input.
    void documentReady();
    // The user (or a command) changed the body.
    void textChanged();
    // Buttons and class list were brought up to date.
    void displayChanged();

private:
    friend class ZOVEditBridge;

    void build();
    void loadFonts();
    void loadDocument(const QString &body);
    void runScript(const QString &script);
    void toolbarClicked(const QString &key);
    void setCodeView(bool on);
    void applyState(const QVariantMap &state);
    void cssClassActivated(int index);
    void focusChanged(QWidget *old, QWidget *now);
    void renderFailed();
    QString currentBody();

    // bridge callbacks
    QVariantMap bridgeReady(const QString &doc);
    void bridgeDocumentReady(const QString &doc);
    void bridgeBodyChanged(const QString &doc, const QString &html);
    void bridgeDisplayChanged(const QVariantMap &state);
    void bridgeSurfaceFocus(const QString &doc);
    void bridgeSurfaceClick(const QString &doc);
    void bridgeSurfaceDblClick(const QString &doc);

    ProjectFolder m_folder;
    QList<Schriftstil> m_rows{Schriftstil{}};
    QString m_fontRules;
    bool m_fontsOk = false;

    QComboBox *m_cssClass = nullptr;
    QToolBar *m_toolbar1 = nullptr;
    QToolBar *m_toolbar2 = nullptr;
    QHash<QString, QAction *> m_actions;
    QStackedWidget *m_stack = nullptr;
    QWebEngineView *m_view = nullptr;
    QPlainTextEdit *m_code = nullptr;
    QWebChannel *m_channel = nullptr;
    ZOVEditBridge *m_bridge = nullptr;
    ClassDHTML *m_subClass = nullptr;

    QString m_docId;       // base address of the current document, unique per load
    int m_docCounter = 0;
    QString m_docBody;     // the body the current document was built with
    QString m_docStyles;   // the style sheet the page in the surface was built with
    bool m_surfaceUp = false; // a page of ours is in the surface and takes new bodies
    QString m_origin;      // the block's text as it was set
    QString m_mirror;      // the body as the surface last reported it
    bool m_modified = false;
    bool m_ready = false;
    bool m_inEvaluate = false;
    QVariantMap m_state;

    bool m_codeView = false;
    QString m_codeShown;   // the source text as the source view last showed or applied it
    bool m_fillingClasses = false;
    bool m_hasFocus = false;
    bool m_focusArrived = false;
    bool m_clickAfterFocus = false;
    bool m_markerPending = false;
};

} // namespace vcm
