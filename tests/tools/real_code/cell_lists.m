function varargout = cell_lists(varargin)
% Variable argument lists, cell expansion and multiple outputs.
narginchk(0, 5);
args = varargin;
if nargin > 0 && iscell(varargin{1})
    args = [varargin{1}, varargin(2:end)];
end
out = cell(1, max(nargout, 1));
for k = 1:numel(out)
    if k <= numel(args)
        out{k} = args{k};
    else
        out{k} = [];
    end
end
varargout = out;
[r, c] = size(zeros(3, 4));
sz = cell(1, 2);
[sz{:}] = size(ones(2, 5));
[sz{1:2}] = deal(r, c);
[~, i] = max([3 1 2]);
[a, ~, b] = fileparts('/tmp/x.txt');
vals = {1, 2, 3};
m = max(vals{:});
v = [vals{:}];
z = horzcat(vals{2:end});
nested = {{1, {2, 3}}, 4};
deep = nested{1}{2}{end};
call_with(vals{:});
q = numel(varargin{end});
end

function call_with(varargin)
fprintf('%d args\n', nargin);
end
