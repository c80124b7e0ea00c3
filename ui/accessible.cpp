// The table's accessible objects: the IAccessible that the main window
// gives a screen reader for its client area (WM_GETOBJECT), its children
// the seats, their cards and the status line, and the play buttons as the
// system's own objects of their windows. What each object says comes from
// access_tree.cpp at the moment it is asked.
//
// A player without a screen reader pays nothing for it: the game imports
// none of oleacc.dll, ole32.dll and oleaut32.dll. The first WM_GETOBJECT
// that asks for the client area loads them from the system folder, looks
// up the few functions below and starts COM on the window's thread, and
// only then is an object made. The objects are plain records with a
// vtable, made on the heap since a reader holds them for as long as it
// likes; each keeps a reference of the table's own until it is gone (the
// cards at the next deal, all of them with the window), when COM is told
// to disconnect it: a reader's call then fails, and one made in this
// process finds it marked gone.
#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <string.h>
#include "engine/game.h"
#include "ui/access.h"

// Every function looked up, "DLL function", as tests/release/xp_exports.txt
// lists what Windows XP exports; in the order of the pointers below.
const char *const szAccessImports[ACCESS_IMPORTS] = {
    // clang-format off
    "OLEACC.dll LresultFromObject",
    "OLEACC.dll AccessibleObjectFromWindow",
    "ole32.dll CoInitialize",
    "ole32.dll CoUninitialize",
    "ole32.dll CoDisconnectObject",
    "OLEAUT32.dll SysAllocString",
    "ole32.dll CoLockObjectExternal",
    // clang-format on
};
typedef LRESULT(WINAPI *LRESULTFROMOBJECTFN)(REFIID, WPARAM, LPUNKNOWN);
typedef HRESULT(WINAPI *OBJECTFROMWINDOWFN)(HWND, DWORD, REFIID, void **);
typedef HRESULT(WINAPI *COINITIALIZEFN)(LPVOID);
typedef void(WINAPI *COUNINITIALIZEFN)(void);
typedef HRESULT(WINAPI *CODISCONNECTFN)(LPUNKNOWN, DWORD);
typedef BSTR(WINAPI *SYSALLOCSTRINGFN)(const OLECHAR *);
typedef HRESULT(WINAPI *COLOCKFN)(LPUNKNOWN, BOOL, BOOL);
static FARPROC pfnImport[ACCESS_IMPORTS];
#define pfnLresultFromObject  ((LRESULTFROMOBJECTFN)(void *)pfnImport[0])
#define pfnObjectFromWindow   ((OBJECTFROMWINDOWFN)(void *)pfnImport[1])
#define pfnCoInitialize       ((COINITIALIZEFN)(void *)pfnImport[2])
#define pfnCoUninitialize     ((COUNINITIALIZEFN)(void *)pfnImport[3])
#define pfnCoDisconnectObject ((CODISCONNECTFN)(void *)pfnImport[4])
#define pfnSysAllocString     ((SYSALLOCSTRINGFN)(void *)pfnImport[5])
#define pfnCoLockObject       ((COLOCKFN)(void *)pfnImport[6])

// 1: all found; -1: something is missing, and the window stays as the
// system describes it. The DLLs stay loaded for the rest of the run: COM
// and the readers' proxies may still use them after the window is gone.
static int nImportsFound;

LONG nTableObjects;

typedef struct tagTABLEOBJECT {
    IAccessible iface;   // first: the object is its own interface pointer
    LONG nRefs;
    ACCNODE node;
    int bGone;   // disconnected: every call fails
} TABLEOBJECT;

static HWND hwndTable;       // the window whose objects these are
static int bComStarted;      // COM was started for that window...
static int bComOurs;         // ...by this file, which ends it again
static TABLEOBJECT *pRoot;   // the objects handed out, each with the table's reference
static TABLEOBJECT *pSeat[5];
static TABLEOBJECT *pStatus;
static TABLEOBJECT *pCard[5][MAX_CARDS + 1];   // the current deal's

// From the system folder: a DLL of that name beside the game is never loaded.
static HMODULE LoadSystemDll(const char *szName, int length)
{
    char szDll[32];
    WCHAR szDir[PATH_SIZE], szWide[32], szPath[PATH_SIZE];
    if (length <= 0 || length >= (int)sizeof szDll)
        return NULL;
    memcpy(szDll, szName, (size_t)length);
    szDll[length] = '\0';
    UINT len = GetSystemDirectoryW(szDir, PATH_SIZE);
    if (len == 0 || len >= PATH_SIZE)
        return NULL;
    TextToWide(szDll, szWide, 32);
    if (!BuildPathInDir(szPath, PATH_SIZE, szDir, szWide))
        return NULL;
    return LoadLibraryW(szPath);
}

static int FindImports(void)
{
    if (nImportsFound != 0)
        return nImportsFound > 0;
    nImportsFound = 1;
    for (int i = 0; i < ACCESS_IMPORTS; i++) {
        const char *space = strchr(szAccessImports[i], ' ');
        HMODULE hDll = LoadSystemDll(szAccessImports[i], (int)(space - szAccessImports[i]));
        pfnImport[i] = hDll != NULL ? GetProcAddress(hDll, space + 1) : NULL;
        if (pfnImport[i] == NULL)
            nImportsFound = -1;
    }
    return nImportsFound > 0;
}

static TABLEOBJECT *NewObject(const ACCNODE *node);   // after the methods it points to

static ULONG ObjectRelease(TABLEOBJECT *obj)
{
    LONG n = InterlockedDecrement(&obj->nRefs);
    if (n == 0) {
        HeapFree(GetProcessHeap(), 0, obj);
        InterlockedDecrement(&nTableObjects);
    }
    return (ULONG)n;
}

// Where the table keeps the object of a node; NULL for a button's.
static TABLEOBJECT **Slot(const ACCNODE *node)
{
    switch (node->nKind) {
    case NODE_ROOT:
        return &pRoot;
    case NODE_SEAT:
        return &pSeat[node->n];
    case NODE_STATUS:
        return &pStatus;
    case NODE_CARD:
        return &pCard[node->n][node->position];
    }
    return NULL;
}

// The node's object, the same one each time within its life, with a
// reference for the caller.
static TABLEOBJECT *ObjectOf(const ACCNODE *node)
{
    TABLEOBJECT **slot = Slot(node);
    if (slot == NULL || !NodeExists(node))
        return NULL;
    // Locked for COM until it is dropped: COM then keeps what serves a
    // reader's calls on the object from one of its reads to the next,
    // rather than making it anew whenever a reader lets go of it and asks
    // again, which under Wine leaves about a kilobyte behind each time.
    if (*slot == NULL) {
        *slot = NewObject(node);
        if (*slot != NULL)
            pfnCoLockObject((IUnknown *)*slot, TRUE, FALSE);
    }
    if (*slot != NULL)
        InterlockedIncrement(&(*slot)->nRefs);
    return *slot;
}

// Disconnecting also ends COM's lock on it.
static void Drop(TABLEOBJECT **slot)
{
    if (*slot == NULL)
        return;
    (*slot)->bGone = 1;
    pfnCoDisconnectObject((IUnknown *)*slot, 0);
    ObjectRelease(*slot);
    *slot = NULL;
}

void DropCardObjects(void)
{
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        for (int i = 1; i <= MAX_CARDS; i++)
            Drop(&pCard[seat][i]);
}

// A button's object is the system's, of its own window.
static HRESULT ButtonObject(int id, IAccessible **ppAcc)
{
    *ppAcc = NULL;
    return pfnObjectFromWindow(hButton[id], (DWORD)OBJID_CLIENT, IID_IAccessible, (void **)ppAcc);
}

static HRESULT NodeDispatch(const ACCNODE *node, IDispatch **ppDisp)
{
    *ppDisp = NULL;
    if (node->nKind == NODE_BUTTON)
        return ButtonObject(node->n, (IAccessible **)ppDisp);
    TABLEOBJECT *obj = ObjectOf(node);
    *ppDisp = (IDispatch *)obj;
    return obj != NULL ? S_OK : E_OUTOFMEMORY;
}

static void VariantOfNode(const ACCNODE *node, VARIANT *v)
{
    IDispatch *pDisp = NULL;
    V_VT(v) = VT_EMPTY;
    if (SUCCEEDED(NodeDispatch(node, &pDisp)) && pDisp != NULL) {
        V_VT(v) = VT_DISPATCH;
        V_DISPATCH(v) = pDisp;
    }
}

static TABLEOBJECT *Obj(IAccessible *This)
{
    return (TABLEOBJECT *)This;
}

static HRESULT Alive(TABLEOBJECT *obj)
{
    return obj->bGone || !NodeExists(&obj->node) ? RPC_E_DISCONNECTED : S_OK;
}

// The node a call is about: the object itself, or its child of that id.
static HRESULT Target(IAccessible *This, VARIANT varChild, ACCNODE *node)
{
    TABLEOBJECT *obj = Obj(This);
    HRESULT hr = Alive(obj);
    if (FAILED(hr))
        return hr;
    if (V_VT(&varChild) != VT_I4)
        return E_INVALIDARG;
    if (V_I4(&varChild) == CHILDID_SELF) {
        *node = obj->node;
        return S_OK;
    }
    return NodeChildById(&obj->node, V_I4(&varChild), node) ? S_OK : E_INVALIDARG;
}

static HRESULT TextResult(const char *text, BSTR *out)
{
    if (text[0] == '\0')
        return S_FALSE;
    WCHAR szWide[ACC_TEXT_SIZE];
    TextToWide(text, szWide, ACC_TEXT_SIZE);   // 1251 itself, whatever the system's code page
    *out = pfnSysAllocString(szWide);
    return *out != NULL ? S_OK : E_OUTOFMEMORY;
}

// The texts: a node's own, or for a button what the system's object says.
#define TEXT_NAME        0
#define TEXT_VALUE       1
#define TEXT_DESCRIPTION 2
#define TEXT_HELP        3
#define TEXT_SHORTCUT    4
#define TEXT_ACTION      5

static HRESULT ButtonText(int id, int nWhich, BSTR *out)
{
    IAccessible *pAcc;
    HRESULT hr = ButtonObject(id, &pAcc);
    if (FAILED(hr))
        return hr;
    VARIANT self;
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    switch (nWhich) {
    case TEXT_NAME:
        hr = IAccessible_get_accName(pAcc, self, out);
        break;
    case TEXT_VALUE:
        hr = IAccessible_get_accValue(pAcc, self, out);
        break;
    case TEXT_DESCRIPTION:
        hr = IAccessible_get_accDescription(pAcc, self, out);
        break;
    case TEXT_HELP:
        hr = IAccessible_get_accHelp(pAcc, self, out);
        break;
    case TEXT_SHORTCUT:
        hr = IAccessible_get_accKeyboardShortcut(pAcc, self, out);
        break;
    default:
        hr = IAccessible_get_accDefaultAction(pAcc, self, out);
        break;
    }
    IAccessible_Release(pAcc);
    return hr;
}

static HRESULT GetText(IAccessible *This, VARIANT varChild, BSTR *out, int nWhich)
{
    if (out == NULL)
        return E_POINTER;
    *out = NULL;
    ACCNODE node;
    HRESULT hr = Target(This, varChild, &node);
    if (FAILED(hr))
        return hr;
    if (node.nKind == NODE_BUTTON)
        return ButtonText(node.n, nWhich, out);
    char szText[ACC_TEXT_SIZE];
    int bHas = 0;
    if (nWhich == TEXT_NAME)
        bHas = NodeName(&node, szText, ACC_TEXT_SIZE);
    else if (nWhich == TEXT_VALUE)
        bHas = NodeValue(&node, szText, ACC_TEXT_SIZE);
    else if (nWhich == TEXT_DESCRIPTION)
        bHas = NodeDescription(&node, szText, ACC_TEXT_SIZE);
    return bHas ? TextResult(szText, out) : DISP_E_MEMBERNOTFOUND;
}

// ---- IUnknown and IDispatch ----

static HRESULT STDMETHODCALLTYPE QueryInterface(IAccessible *This, REFIID riid, void **ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    *ppv = NULL;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IDispatch) &&
        !IsEqualIID(riid, IID_IAccessible))
        return E_NOINTERFACE;
    InterlockedIncrement(&Obj(This)->nRefs);
    *ppv = This;
    return S_OK;
}

static ULONG STDMETHODCALLTYPE AddRef(IAccessible *This)
{
    return (ULONG)InterlockedIncrement(&Obj(This)->nRefs);
}

static ULONG STDMETHODCALLTYPE Release(IAccessible *This)
{
    return ObjectRelease(Obj(This));
}

// Readers call IAccessible itself; there is no type library to offer.
static HRESULT STDMETHODCALLTYPE GetTypeInfoCount(IAccessible *This, UINT *pctinfo)
{
    (void)This;
    if (pctinfo == NULL)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

static HRESULT STDMETHODCALLTYPE GetTypeInfo(IAccessible *This, UINT iTInfo, LCID lcid,
                                             ITypeInfo **ppTInfo)
{
    (void)This, (void)iTInfo, (void)lcid;
    if (ppTInfo != NULL)
        *ppTInfo = NULL;
    return DISP_E_BADINDEX;
}

static HRESULT STDMETHODCALLTYPE GetIDsOfNames(IAccessible *This, REFIID riid, LPOLESTR *names,
                                               UINT cNames, LCID lcid, DISPID *ids)
{
    (void)This, (void)riid, (void)names, (void)cNames, (void)lcid, (void)ids;
    return DISP_E_UNKNOWNNAME;
}

static HRESULT STDMETHODCALLTYPE Invoke(IAccessible *This, DISPID id, REFIID riid, LCID lcid,
                                        WORD wFlags, DISPPARAMS *params, VARIANT *result,
                                        EXCEPINFO *excep, UINT *argErr)
{
    (void)This, (void)id, (void)riid, (void)lcid, (void)wFlags, (void)params, (void)result,
        (void)excep, (void)argErr;
    return DISP_E_MEMBERNOTFOUND;
}

// ---- the tree ----

static HRESULT STDMETHODCALLTYPE get_accParent(IAccessible *This, IDispatch **ppParent)
{
    if (ppParent == NULL)
        return E_POINTER;
    *ppParent = NULL;
    TABLEOBJECT *obj = Obj(This);
    HRESULT hr = Alive(obj);
    if (FAILED(hr))
        return hr;
    ACCNODE parent;
    if (!NodeParent(&obj->node, &parent))   // the root: the window's own object
        return pfnObjectFromWindow(hwndTable, (DWORD)OBJID_WINDOW, IID_IDispatch,
                                   (void **)ppParent);
    return NodeDispatch(&parent, ppParent);
}

static HRESULT STDMETHODCALLTYPE get_accChildCount(IAccessible *This, LONG *pCount)
{
    if (pCount == NULL)
        return E_POINTER;
    *pCount = 0;
    HRESULT hr = Alive(Obj(This));
    if (SUCCEEDED(hr))
        *pCount = NodeChildCount(&Obj(This)->node);
    return hr;
}

static HRESULT STDMETHODCALLTYPE get_accChild(IAccessible *This, VARIANT varChild,
                                              IDispatch **ppChild)
{
    if (ppChild == NULL)
        return E_POINTER;
    *ppChild = NULL;
    HRESULT hr = Alive(Obj(This));
    if (FAILED(hr))
        return hr;
    ACCNODE child;
    if (V_VT(&varChild) != VT_I4 || V_I4(&varChild) == CHILDID_SELF ||
        !NodeChildById(&Obj(This)->node, V_I4(&varChild), &child))
        return E_INVALIDARG;
    return NodeDispatch(&child, ppChild);
}

// ---- the texts ----

static HRESULT STDMETHODCALLTYPE get_accName(IAccessible *This, VARIANT varChild, BSTR *pName)
{
    return GetText(This, varChild, pName, TEXT_NAME);
}

static HRESULT STDMETHODCALLTYPE get_accValue(IAccessible *This, VARIANT varChild, BSTR *pValue)
{
    return GetText(This, varChild, pValue, TEXT_VALUE);
}

static HRESULT STDMETHODCALLTYPE get_accDescription(IAccessible *This, VARIANT varChild,
                                                    BSTR *pText)
{
    return GetText(This, varChild, pText, TEXT_DESCRIPTION);
}

static HRESULT STDMETHODCALLTYPE get_accHelp(IAccessible *This, VARIANT varChild, BSTR *pHelp)
{
    return GetText(This, varChild, pHelp, TEXT_HELP);
}

static HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(IAccessible *This, VARIANT varChild,
                                                         BSTR *pKeys)
{
    return GetText(This, varChild, pKeys, TEXT_SHORTCUT);
}

static HRESULT STDMETHODCALLTYPE get_accDefaultAction(IAccessible *This, VARIANT varChild,
                                                      BSTR *pAction)
{
    return GetText(This, varChild, pAction, TEXT_ACTION);
}

static HRESULT STDMETHODCALLTYPE get_accHelpTopic(IAccessible *This, BSTR *pFile, VARIANT varChild,
                                                  LONG *pTopic)
{
    (void)This, (void)varChild;
    if (pFile != NULL)
        *pFile = NULL;
    if (pTopic != NULL)
        *pTopic = 0;
    return DISP_E_MEMBERNOTFOUND;
}

// ---- role and state ----

static HRESULT ButtonVariant(int id, int bState, VARIANT *out)
{
    IAccessible *pAcc;
    HRESULT hr = ButtonObject(id, &pAcc);
    if (FAILED(hr))
        return hr;
    VARIANT self;
    V_VT(&self) = VT_I4;
    V_I4(&self) = CHILDID_SELF;
    hr = bState ? IAccessible_get_accState(pAcc, self, out)
                : IAccessible_get_accRole(pAcc, self, out);
    IAccessible_Release(pAcc);
    return hr;
}

static HRESULT GetRoleOrState(IAccessible *This, VARIANT varChild, VARIANT *out, int bState)
{
    if (out == NULL)
        return E_POINTER;
    V_VT(out) = VT_EMPTY;
    ACCNODE node;
    HRESULT hr = Target(This, varChild, &node);
    if (FAILED(hr))
        return hr;
    if (node.nKind == NODE_BUTTON)
        return ButtonVariant(node.n, bState, out);
    V_VT(out) = VT_I4;
    V_I4(out) = bState ? (LONG)NodeState(hwndTable, &node) : NodeRole(&node);
    return S_OK;
}

static HRESULT STDMETHODCALLTYPE get_accRole(IAccessible *This, VARIANT varChild, VARIANT *pRole)
{
    return GetRoleOrState(This, varChild, pRole, 0);
}

static HRESULT STDMETHODCALLTYPE get_accState(IAccessible *This, VARIANT varChild, VARIANT *pState)
{
    return GetRoleOrState(This, varChild, pState, 1);
}

// ---- focus and selection ----

// On the root: the human's seat while the main window has the keyboard in a
// game, the root itself before one, a play button's object while it has
// it. On the human's seat: itself while it has it.
static HRESULT STDMETHODCALLTYPE get_accFocus(IAccessible *This, VARIANT *pFocus)
{
    if (pFocus == NULL)
        return E_POINTER;
    V_VT(pFocus) = VT_EMPTY;
    TABLEOBJECT *obj = Obj(This);
    HRESULT hr = Alive(obj);
    if (FAILED(hr))
        return hr;
    HWND hFocus = GetFocus();
    ACCNODE human = { NODE_SEAT, SEAT_HUMAN, 0 };
    if (obj->node.nKind == NODE_ROOT) {
        if (hFocus == hwndTable && TableDealt()) {
            VariantOfNode(&human, pFocus);
        } else if (hFocus == hwndTable) {
            V_VT(pFocus) = VT_I4;
            V_I4(pFocus) = CHILDID_SELF;
        }
        for (int id = VS_TAKE; id <= VS_OPEN; id++) {
            ACCNODE button = { NODE_BUTTON, id, 0 };
            if (hFocus == hButton[id])
                VariantOfNode(&button, pFocus);
        }
    } else if (obj->node.nKind == NODE_SEAT && obj->node.n == SEAT_HUMAN && hFocus == hwndTable &&
               TableDealt()) {
        V_VT(pFocus) = VT_I4;
        V_I4(pFocus) = CHILDID_SELF;
    }
    return V_VT(pFocus) == VT_EMPTY ? S_FALSE : S_OK;
}

static HRESULT STDMETHODCALLTYPE get_accSelection(IAccessible *This, VARIANT *pSelection)
{
    (void)This;
    if (pSelection != NULL)
        V_VT(pSelection) = VT_EMPTY;
    return DISP_E_MEMBERNOTFOUND;
}

static HRESULT STDMETHODCALLTYPE accSelect(IAccessible *This, LONG flags, VARIANT varChild)
{
    (void)This, (void)flags, (void)varChild;
    return DISP_E_MEMBERNOTFOUND;
}

// ---- places ----

static HRESULT STDMETHODCALLTYPE accLocation(IAccessible *This, LONG *pLeft, LONG *pTop,
                                             LONG *pWidth, LONG *pHeight, VARIANT varChild)
{
    if (pLeft == NULL || pTop == NULL || pWidth == NULL || pHeight == NULL)
        return E_POINTER;
    *pLeft = *pTop = *pWidth = *pHeight = 0;
    ACCNODE node;
    HRESULT hr = Target(This, varChild, &node);
    if (FAILED(hr))
        return hr;
    if (node.nKind == NODE_BUTTON) {
        IAccessible *pAcc;
        hr = ButtonObject(node.n, &pAcc);
        if (FAILED(hr))
            return hr;
        VARIANT self;
        V_VT(&self) = VT_I4;
        V_I4(&self) = CHILDID_SELF;
        hr = IAccessible_accLocation(pAcc, pLeft, pTop, pWidth, pHeight, self);
        IAccessible_Release(pAcc);
        return hr;
    }
    RECT rc;
    if (!NodePlace(hwndTable, &node, &rc))
        return DISP_E_MEMBERNOTFOUND;
    MapWindowPoints(hwndTable, NULL, (POINT *)&rc, 2);
    *pLeft = rc.left;
    *pTop = rc.top;
    *pWidth = rc.right - rc.left;
    *pHeight = rc.bottom - rc.top;
    return S_OK;
}

static HRESULT STDMETHODCALLTYPE accHitTest(IAccessible *This, LONG x, LONG y, VARIANT *pAt)
{
    if (pAt == NULL)
        return E_POINTER;
    V_VT(pAt) = VT_EMPTY;
    TABLEOBJECT *obj = Obj(This);
    HRESULT hr = Alive(obj);
    if (FAILED(hr))
        return hr;
    POINT pt = { x, y };
    ScreenToClient(hwndTable, &pt);
    ACCNODE child;
    switch (NodeHitTest(hwndTable, &obj->node, pt, &child)) {
    case 1:
        V_VT(pAt) = VT_I4;
        V_I4(pAt) = CHILDID_SELF;
        return S_OK;
    case 2:
        VariantOfNode(&child, pAt);
        return V_VT(pAt) == VT_EMPTY ? E_OUTOFMEMORY : S_OK;
    }
    return S_FALSE;
}

// First and last child, next and previous sibling. The table's own order
// is the only one: the arrows' directions have no meaning here.
static HRESULT STDMETHODCALLTYPE accNavigate(IAccessible *This, LONG navDir, VARIANT varStart,
                                             VARIANT *pEnd)
{
    if (pEnd == NULL)
        return E_POINTER;
    V_VT(pEnd) = VT_EMPTY;
    ACCNODE start, to;
    HRESULT hr = Target(This, varStart, &start);
    if (FAILED(hr))
        return hr;
    int bFound = 0;
    ACCNODE parent;
    switch (navDir) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
        if (V_I4(&varStart) != CHILDID_SELF)
            return E_INVALIDARG;
        bFound = NodeChild(&start, navDir == NAVDIR_FIRSTCHILD ? 1 : NodeChildCount(&start), &to);
        break;
    case NAVDIR_NEXT:
    case NAVDIR_PREVIOUS:
        bFound = NodeParent(&start, &parent) &&
                 NodeChild(&parent, NodeIndex(&start) + (navDir == NAVDIR_NEXT ? 1 : -1), &to);
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (!bFound)
        return S_FALSE;
    VariantOfNode(&to, pEnd);
    return V_VT(pEnd) == VT_EMPTY ? E_OUTOFMEMORY : S_OK;
}

// ---- what the objects do not do ----

// Nothing on the table is pressed through a reader but the buttons, whose
// objects are the system's.
static HRESULT STDMETHODCALLTYPE accDoDefaultAction(IAccessible *This, VARIANT varChild)
{
    (void)This, (void)varChild;
    return DISP_E_MEMBERNOTFOUND;
}

static HRESULT STDMETHODCALLTYPE put_accName(IAccessible *This, VARIANT varChild, BSTR name)
{
    (void)This, (void)varChild, (void)name;
    return DISP_E_MEMBERNOTFOUND;
}

static HRESULT STDMETHODCALLTYPE put_accValue(IAccessible *This, VARIANT varChild, BSTR value)
{
    (void)This, (void)varChild, (void)value;
    return DISP_E_MEMBERNOTFOUND;
}

static const IAccessibleVtbl TableVtbl = {
    QueryInterface,
    AddRef,
    Release,
    GetTypeInfoCount,
    GetTypeInfo,
    GetIDsOfNames,
    Invoke,
    get_accParent,
    get_accChildCount,
    get_accChild,
    get_accName,
    get_accValue,
    get_accDescription,
    get_accRole,
    get_accState,
    get_accHelp,
    get_accHelpTopic,
    get_accKeyboardShortcut,
    get_accFocus,
    get_accSelection,
    get_accDefaultAction,
    accSelect,
    accLocation,
    accNavigate,
    accHitTest,
    accDoDefaultAction,
    put_accName,
    put_accValue,
};

static TABLEOBJECT *NewObject(const ACCNODE *node)
{
    TABLEOBJECT *obj =
        (TABLEOBJECT *)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(TABLEOBJECT));
    if (obj == NULL)
        return NULL;
    InterlockedIncrement(&nTableObjects);
    // COM never writes through the vtable pointer; the first reference is the table's.
    obj->iface.lpVtbl = (IAccessibleVtbl *)&TableVtbl;
    obj->nRefs = 1;
    obj->node = *node;
    return obj;
}

// ---- the window's side ----

LRESULT AnswerGetObject(HWND hwnd, WPARAM wParam)
{
    if (!FindImports())
        return 0;
    if (!bComStarted) {
        // S_FALSE too is a start of ours to end; a thread already in
        // another apartment keeps it.
        HRESULT hr = pfnCoInitialize(NULL);
        bComStarted = 1;
        bComOurs = SUCCEEDED(hr);
    }
    hwndTable = hwnd;
    ACCNODE root = { NODE_ROOT, 0, 0 };
    TABLEOBJECT *obj = ObjectOf(&root);
    if (obj == NULL)
        return 0;
    LRESULT lResult = pfnLresultFromObject(IID_IAccessible, wParam, (IUnknown *)obj);
    ObjectRelease(obj);
    return lResult;
}

void ReleaseTableObjects(void)
{
    ForgetTable();
    if (!bComStarted)
        return;
    DropCardObjects();
    for (int seat = SEAT_LEFT; seat <= SEAT_HUMAN; seat++)
        Drop(&pSeat[seat]);
    Drop(&pStatus);
    Drop(&pRoot);
    if (bComOurs)
        pfnCoUninitialize();
    bComStarted = bComOurs = 0;
    hwndTable = NULL;
}
