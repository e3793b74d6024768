function varargout = gui_dispatch(varargin)
% GUI_DISPATCH The dispatch form that generated window code takes.
%      H = GUI_DISPATCH returns the handle of a new window.
%      GUI_DISPATCH('CALLBACK', hObject, eventData, handles, ...) calls the
%      local function named CALLBACK with the given arguments.

% Begin initialization code - DO NOT EDIT
gui_Singleton = 1;
gui_State = struct('gui_Name',       mfilename, ...
                   'gui_Singleton',  gui_Singleton, ...
                   'gui_OpeningFcn', @gui_dispatch_OpeningFcn, ...
                   'gui_OutputFcn',  @gui_dispatch_OutputFcn, ...
                   'gui_LayoutFcn',  [] , ...
                   'gui_Callback',   []);
if nargin && ischar(varargin{1})
    gui_State.gui_Callback = str2func(varargin{1});
end

if nargout
    [varargout{1:nargout}] = gui_mainfcn(gui_State, varargin{:});
else
    gui_mainfcn(gui_State, varargin{:});
end
% End initialization code - DO NOT EDIT


% --- Executes just before the window is made visible.
function gui_dispatch_OpeningFcn(hObject, eventdata, handles, varargin)
handles.output = hObject;
handles.count = 0;
if ~isempty(varargin)
    set(handles.text1, 'String', varargin{1});
end
guidata(hObject, handles);


% --- Outputs from this function are returned to the command line.
function varargout = gui_dispatch_OutputFcn(hObject, eventdata, handles)
varargout{1} = handles.output;


% --- Executes on button press in pushbutton1.
function pushbutton1_Callback(hObject, eventdata, handles)
handles.count = handles.count + 1;
set(handles.text1, 'String', sprintf('Pressed %d times', handles.count));
guidata(hObject, handles);


% --- Executes on selection change in popupmenu1.
function popupmenu1_Callback(hObject, eventdata, handles)
contents = cellstr(get(hObject, 'String'));
choice = contents{get(hObject, 'Value')};
switch choice
    case 'Red', c = [1 0 0];
    case 'Green', c = [0 1 0];
    otherwise, c = [0 0 1];
end
set(handles.axes1, 'Color', c);


% --- Executes during object creation, after setting all properties.
function popupmenu1_CreateFcn(hObject, eventdata, handles)
if ispc && isequal(get(hObject, 'BackgroundColor'), get(0, 'defaultUicontrolBackgroundColor'))
    set(hObject, 'BackgroundColor', 'white');
end
