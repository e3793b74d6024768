function varargout = gui_callbacks(varargin)
% GUI_CALLBACKS  A small window with a button, an edit box and a menu.
%      GUI_CALLBACKS, by itself, creates the window or raises the existing
%      one; GUI_CALLBACKS('name', ...) runs the callback of that name.
%
% A function file without END: the callbacks are local functions.

persistent fig
if nargin && ischar(varargin{1})
    feval(str2func(varargin{1}), varargin{2:end});
    return
end
if isempty(fig) || ~ishandle(fig)
    fig = figure('Name', 'Squares', 'NumberTitle', 'off', ...
                 'MenuBar', 'none', 'Visible', 'off');
    handles = struct('figure1', fig, ...
                     'edit1',  uicontrol(fig, 'Style', 'edit', 'String', '2', ...
                                         'Position', [20 60 80 24], ...
                                         'CreateFcn', @edit1_CreateFcn), ...
                     'text1',  uicontrol(fig, 'Style', 'text', 'Position', [120 60 80 24]), ...
                     'axes1',  axes('Parent', fig, 'Position', [0.1 0.35 0.85 0.6]));
    uicontrol(fig, 'Style', 'pushbutton', 'String', 'Square', ...
              'Position', [220 60 60 24], ...
              'Callback', @(h, e) pushbutton1_Callback(h, e, guidata(h)));
    uicontrol(fig, 'Style', 'popupmenu', 'String', {'Sine', 'Cosine', 'Zero'}, ...
              'Position', [300 60 80 24], 'Callback', @popup_Callback);
    opening(fig, [], handles);
end
figure(fig);
if nargout
    [varargout{1:nargout}] = output(fig, [], guidata(fig));
end


% --- Runs just before the window is shown.
function opening(hObject, eventdata, handles, varargin)
% hObject    handle to figure
% eventdata  unused
handles.output = hObject;

% Keep the handles with the window
guidata(hObject, handles);
set(hObject, 'Visible', 'on');


% --- What the window returns to its caller.
function varargout = output(hObject, eventdata, handles) 
varargout{1} = handles.output;


% --- The button squares the number in the edit box.
function pushbutton1_Callback(hObject, eventdata, handles)
val = str2double(get(handles.edit1, 'String'));
if isnan(val)
    errordlg('Input must be a number', 'Error');
    set(handles.edit1, 'String', '0');
    return
end
set(handles.text1, 'String', sprintf('%.2f', val^2));
axes(handles.axes1);
cla;
plot(handles.axes1, 1:10, (1:10).^val, 'r-', 'LineWidth', 2);
hold on
grid on
xlabel('x'); ylabel('y');
title(sprintf('y = x^{%g}', val));
hold off


function edit1_CreateFcn(hObject, eventdata, handles)
if ispc && isequal(get(hObject,'BackgroundColor'), get(0,'defaultUicontrolBackgroundColor'))
    set(hObject,'BackgroundColor','white');
end


function popup_Callback(hObject, ~, handles)
if nargin < 3, handles = guidata(hObject); end
contents = cellstr(get(hObject,'String'));
choice = contents{get(hObject,'Value')};
switch choice
    case 'Sine'
        handles.f = @sin;
    case {'Cosine', 'Cos'}
        handles.f = @cos;
    otherwise
        handles.f = @(t) zeros(size(t));
end
guidata(hObject, handles);
h = uimenu('Label', 'File');
uimenu(h, 'Label', 'Quit', 'Callback', 'close(gcf)', 'Separator', 'on');
set(gcf, 'WindowButtonDownFcn', @(src, evt) disp(get(src, 'CurrentPoint')));
