function out=legacy_tools(cmd,varargin)
% LEGACY_TOOLS  old-style dispatcher, several functions, no END
%   out=legacy_tools('add',a,b)
if nargin==0,cmd='help';end
if(~ischar(cmd))
  error('legacy_tools: CMD must be a string');
end
switch(cmd)
case 'add'
  out=do_add(varargin{:});
case 'scale'
  out=do_scale(varargin{1},varargin{2});
case {'help','?'}
  help legacy_tools
  out=[];
otherwise
  error(['unknown command: ' cmd]);
end
return

function s=do_add(a,b)
% helper: add two things
if(nargin<2)b=0;end
s=a+b;
while(any(s(:)<0))s=s+1;end
return

function y=do_scale(x,k)
if k==0
  y=zeros(size(x));return
elseif(k<0)
  y=-x*abs(k);
else%positive
  y=x*k;
end%if
for i=1:length(y)%each
  if(isnan(y(i)))y(i)=0;end
end
